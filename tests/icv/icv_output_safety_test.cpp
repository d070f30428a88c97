// -o over other users' files, modes and set-id bits, names that stand for descriptors,
// read-only files and directories, links, signals: the target is replaced as its owner had it,
// or refused with a message, and no temporary file is left behind.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "icv_process.h"

namespace {

using namespace std::chrono_literals;
using icv_test::files_in;
using icv_test::read_file;
using icv_test::run_icv;

const std::string sample_gb = read_file(icv_test::source_path("examples/sample.gb18030.txt"));
const std::string sample_utf8 = read_file(icv_test::source_path("examples/sample.utf8.txt"));

// Uses lstat, so for a symbolic link it describes the link and not its target. A failure is
// recorded with EXPECT, because ASSERT cannot be used in a function that returns a value, and the
// caller then gets an all-zero struct. The word struct is needed since a function named stat hides
// the type.
struct stat status_of(const std::string &path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// A scratch directory that another user may enter, with a subdirectory "own" of that user.
struct shared_dir {
  // Must be declared before own, whose initializer calls dir.path(): members are initialized in
  // the order of their declaration.
  icv_test::scratch_dir dir;
  std::string own;
  // Mode 0755 lets the other user enter the outer directory but create nothing in it, which the
  // refusal test relies on; own is the place where that user can. Giving own away needs root, so
  // the tests check nobody_when_root() before they build one of these.
  explicit shared_dir(const icv_test::credentials &user) : own(dir.path("own")) {
    EXPECT_EQ(::chmod(dir.path("").c_str(), 0755), 0);
    std::filesystem::create_directory(own);
    EXPECT_EQ(::chown(own.c_str(), user.uid, user.gid), 0);
  }
  // Writes the file as the test's user, then gives it away. The mode is set last because on Linux
  // a chown clears the set-id bits of an executable file, so the reverse order could lose part of
  // mode.
  std::string file(const std::string &name, const std::string &bytes, uid_t uid, gid_t gid,
                   mode_t mode) const {
    const std::string p = dir.file(name, bytes);
    EXPECT_EQ(::chown(p.c_str(), uid, gid), 0);
    EXPECT_EQ(::chmod(p.c_str(), mode), 0);
    return p;
  }
};

TEST(icv_output_safety, a_replaced_file_keeps_its_owner_group_and_mode_as_root) {
  const std::optional<icv_test::credentials> nobody = icv_test::nobody_when_root();
  const std::optional<gid_t> daemon = icv_test::group_id("daemon");
  if (!nobody || !daemon)
    GTEST_SKIP() << "needs root and the user nobody with the groups nogroup and daemon";
  struct owner_case {
    uid_t uid;
    gid_t gid;
    mode_t mode;
  };
  // Owner and group vary separately, so a converter that kept just one of them, or fell back to
  // root's own, would fail in some row.
  const owner_case cases[] = {
      {nobody->uid, nobody->gid, 06755}, // the set-id bits stay with their owner
      {nobody->uid, *daemon, 0640},
      {0, *daemon, 02750},
      {nobody->uid, 0, 04700},
  };
  const icv_test::scratch_dir dir;
  const std::string in = dir.file("in.txt", sample_gb);
  for (const owner_case &c : cases) {
    const std::string out = dir.file("out.txt", "old");
    // chown before chmod again: the set-id bits of 06755 would not survive the other order, and
    // the test would then start from the wrong mode.
    ASSERT_EQ(::chown(out.c_str(), c.uid, c.gid), 0);
    ASSERT_EQ(::chmod(out.c_str(), c.mode), 0);
    const icv_test::icv_result r = run_icv({"-o", out, in});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const struct stat st = status_of(out);
    EXPECT_EQ(st.st_uid, c.uid);
    EXPECT_EQ(st.st_gid, c.gid);
    EXPECT_EQ(st.st_mode & 07777, c.mode) << std::oct << c.mode;
    EXPECT_EQ(read_file(out), sample_utf8);
    EXPECT_EQ(files_in(dir.path("")), 2U);
  }
}

TEST(icv_output_safety,
     a_group_that_cannot_be_kept_clears_the_set_id_bits_and_group_permissions_and_says_so) {
  const std::optional<icv_test::credentials> nobody = icv_test::nobody_when_root();
  const std::optional<gid_t> daemon = icv_test::group_id("daemon");
  if (!nobody || !daemon)
    GTEST_SKIP() << "needs root and the user nobody with the groups nogroup and daemon";
  // nobody owns the file but is no member of its group daemon.
  const shared_dir shared(*nobody);
  // Owned by root but readable by everyone, so that the converter can still open it when it runs
  // as nobody.
  const std::string in = shared.file("in.txt", sample_gb, 0, 0, 0644);
  const std::string out = shared.own + "/out.txt";
  // One mode with set-id bits and one without, since the warning names just the bits that were
  // there to be cleared.
  for (const mode_t mode : {06755U, 0640U}) {
    // The previous round left a file with changed group and mode, so each round starts from a new
    // one.
    std::filesystem::remove(out);
    shared.dir.file("own/out.txt", "old");
    ASSERT_EQ(::chown(out.c_str(), nobody->uid, *daemon), 0);
    ASSERT_EQ(::chmod(out.c_str(), mode), 0);
    // Run as nobody, who may not give a file to a group it does not belong to. The new file
    // therefore stays with nogroup, and this is a warning with status 0, not a failure.
    const icv_test::icv_result r = icv_test::run_icv_as(*nobody, {"-o", out, in});
    EXPECT_EQ(r.status, 0);
    const std::string warning = "icv: warning: `" + out +
                                "' now belongs to nobody:nogroup, not nobody:daemon "
                                "(Operation not permitted)";
    EXPECT_EQ(r.err, mode == 0640 ? warning + "; its group permissions are cleared\n"
                                  : warning + "; its set-user-ID and set-group-ID bits are "
                                              "cleared; its group permissions are cleared\n");
    // The members of nogroup get no access that only the members of daemon had.
    const struct stat st = status_of(out);
    EXPECT_EQ(st.st_uid, nobody->uid);
    EXPECT_EQ(st.st_gid, nobody->gid);
    // 0707 removes the set-id bits and the group digit and keeps the owner's and the others'
    // access: 06755 becomes 0705 and 0640 becomes 0600.
    EXPECT_EQ(st.st_mode & 07777, mode & 0707) << std::oct << mode;
    EXPECT_EQ(read_file(out), sample_utf8);
    EXPECT_EQ(files_in(shared.own), 1U);
  }
}

TEST(icv_output_safety, in_a_set_group_id_directory_the_file_keeps_its_own_group) {
  const std::optional<icv_test::credentials> nobody = icv_test::nobody_when_root();
  const std::optional<gid_t> daemon = icv_test::group_id("daemon");
  if (!nobody || !daemon)
    GTEST_SKIP() << "needs root and the user nobody with the groups nogroup and daemon";
  const shared_dir shared(*nobody);
  // The directory now belongs to root:daemon, and with mode 02777 a file created in it takes the
  // group daemon. The temporary file thus starts in the wrong group and has to be put back into
  // the old file's group, which nobody may do for its own nogroup.
  ASSERT_EQ(::chown(shared.own.c_str(), 0, *daemon), 0);
  ASSERT_EQ(::chmod(shared.own.c_str(), 02777), 0);
  const std::string in = shared.file("in.txt", sample_gb, 0, 0, 0644);
  const std::string out = shared.dir.file("own/out.txt", "old");
  ASSERT_EQ(::chown(out.c_str(), nobody->uid, nobody->gid), 0);
  ASSERT_EQ(::chmod(out.c_str(), 0640), 0);
  const icv_test::icv_result r = icv_test::run_icv_as(*nobody, {"-o", out, in});
  EXPECT_EQ(r.status, 0);
  // The group could be restored, so unlike in the test before there is no warning.
  EXPECT_EQ(r.err, "");
  const struct stat st = status_of(out);
  EXPECT_EQ(st.st_uid, nobody->uid);
  EXPECT_EQ(st.st_gid, nobody->gid);
  EXPECT_EQ(st.st_mode & 07777, 0640U);
}

TEST(icv_output_safety, what_its_user_may_not_write_is_refused_and_kept) {
  const std::optional<icv_test::credentials> nobody = icv_test::nobody_when_root();
  if (!nobody)
    GTEST_SKIP() << "needs root and the user nobody";
  const shared_dir shared(*nobody);
  const std::string in = shared.file("in.txt", sample_gb, 0, 0, 0644);
  // A file its owner made read-only, in a directory of its own.
  const std::string read_only = shared.dir.file("own/read-only.txt", "precious");
  // nobody owns this directory and could replace the file by a rename whatever its mode. The
  // refusal therefore has to come from a look at the file's own permissions.
  ASSERT_EQ(::chown(read_only.c_str(), nobody->uid, nobody->gid), 0);
  ASSERT_EQ(::chmod(read_only.c_str(), 0444), 0);
  // A file it may write, in a directory where it may create nothing.
  const std::string writable =
      shared.file("writable.txt", "precious", nobody->uid, nobody->gid, 0644);
  struct refusal {
    std::string target;
    std::string err;
  };
  // Three separate obstacles: the file itself, the directory where the temporary file would go,
  // and a new name that may not be created. The second has a message of its own, because there the
  // output file as such is writable.
  const refusal cases[] = {
      {read_only, "icv: cannot open output file `" + read_only + "': Permission denied\n"},
      {writable, "icv: cannot create a temporary file in `" +
                     writable.substr(0, writable.rfind('/')) + "' for output file `" + writable +
                     "': Permission denied\n"},
      {shared.dir.path("new.txt"),
       "icv: cannot open output file `" + shared.dir.path("new.txt") + "': Permission denied\n"},
  };
  for (const refusal &c : cases) {
    const icv_test::icv_result r = icv_test::run_icv_as(*nobody, {"-o", c.target, in});
    EXPECT_EQ(r.status, 2) << c.target;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(read_file(read_only), "precious");
  EXPECT_EQ(read_file(writable), "precious");
  EXPECT_EQ(files_in(shared.own), 1U);
  // in.txt, writable.txt and the directory own; neither new.txt nor a temporary file has appeared.
  EXPECT_EQ(files_in(shared.dir.path("")), 3U);

  // Root may write the read-only file, as the shell lets it: it is replaced, still read-only.
  ASSERT_EQ(run_icv({"-o", read_only, in}).status, 0);
  EXPECT_EQ(read_file(read_only), sample_utf8);
  EXPECT_EQ(status_of(read_only).st_mode & 07777, 0444U);
}

TEST(icv_output_safety, a_name_that_stands_for_a_descriptor_is_written_through_it) {
  const icv_test::scratch_dir dir;
  const std::string in = dir.file("in.txt", sample_gb);
  const std::string out = dir.path("out.txt");
  // The shell's other output before and after the converter's stays.
  const icv_test::icv_result to_stdout = icv_test::run_shell(
      "{ echo before; \"$0\" -o /dev/stdout \"$1\"; echo after; } > \"$2\"", {in, out});
  EXPECT_EQ(to_stdout.status, 0) << to_stdout.err;
  // Both echoes and the converter share one open file. Had out.txt been replaced by a rename,
  // "before" would be gone from it and "after" would have gone into the old file.
  EXPECT_EQ(read_file(out), "before\n" + sample_utf8 + "after\n");

  // Descriptor 3 is opened for appending by the shell, so the converted text must come after the
  // line that is already there.
  const icv_test::icv_result to_fd = icv_test::run_shell(
      "echo first > \"$2\" && \"$0\" -o /proc/self/fd/3 \"$1\" 3>>\"$2\"", {in, out});
  EXPECT_EQ(to_fd.status, 0) << to_fd.err;
  EXPECT_EQ(read_file(out), "first\n" + sample_utf8);

  // Descriptor 9 is not open in the converter, and the message must say so instead of reporting a
  // missing file.
  const icv_test::icv_result closed = run_icv({"-o", "/dev/fd/9", in});
  EXPECT_EQ(closed.status, 2);
  EXPECT_EQ(closed.err, "icv: cannot open output file `/dev/fd/9': Bad file descriptor\n");
  EXPECT_EQ(files_in(dir.path("")), 2U);
}

TEST(icv_output_safety, a_signal_removes_the_temporary_file_and_ends_the_program_by_it) {
  // Every signal whose default action ends the program, those that dump core too (none is
  // dumped here).
  const rlimit no_core{0, 0};
  // The limit is set in the test process and inherited by each converter it starts. It covers the
  // soft and the hard limit, so it stays in force for what this process runs later.
  ASSERT_EQ(::setrlimit(RLIMIT_CORE, &no_core), 0);
  // Of the real-time signals the first and one near the last: qemu-user, which runs the tests
  // of the cross build, cannot send the last two.
  std::vector<int> signals = {
      SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,   SIGVTALRM, SIGPROF,     SIGIO,
      SIGPWR, SIGXCPU, SIGSYS, SIGABRT, SIGILL,  SIGTRAP, SIGSTKFLT, SIGRTMIN,  SIGRTMAX - 2};
#ifndef ICV_TEST_SANITIZED
  // Under the sanitizers these are theirs: a fault is reported and the program exits.
  signals.insert(signals.end(), {SIGSEGV, SIGBUS, SIGFPE});
#endif
  for (const int signal_number : signals) {
    for (const bool target_exists : {false, true}) {
      const icv_test::scratch_dir dir;
      const std::string out = dir.path("out.txt");
      if (target_exists)
        dir.file("out.txt", "precious");
      // Endless input: the conversion is still running when the signal comes.
      icv_test::icv_child child({"-o", out, "/dev/zero"}, "/dev/null");
      // Files there before the converter starts: the old target, or nothing.
      const std::size_t before = target_exists ? 1 : 0;
      // One file more means that the temporary file exists. A signal sent earlier could end the
      // program before there was anything to remove, and the test would prove nothing.
      ASSERT_TRUE(icv_test::eventually([&] { return files_in(dir.path("")) > before; }, 10s));
      child.send(signal_number);
      const std::optional<icv_test::icv_result> r = child.wait_for(10s);
      ASSERT_TRUE(r) << "still running after signal " << signal_number;
      // The program must end by the signal itself and not by an exit status, so that its parent,
      // such as a shell, sees what happened.
      EXPECT_EQ(r->signal, signal_number);
      EXPECT_EQ(files_in(dir.path("")), before) << "signal " << signal_number;
      if (target_exists) {
        EXPECT_EQ(read_file(out), "precious");
      }
    }
  }
}

TEST(icv_output_safety, the_file_size_limit_ends_the_program_by_its_error_without_a_file_left) {
  // Past the limit a write fails with EFBIG instead of SIGXFSZ ending the program: the temporary
  // file is removed and the old file kept.
  const icv_test::scratch_dir dir;
  // Must convert to more than the limit below. A block of ulimit -f is 512 or 1024 bytes depending
  // on the shell, so 200 blocks are at most 204800 bytes, which 20000 copies of 11 bytes already
  // exceed.
  const std::string in = dir.file("in.txt", icv_test::repeated(sample_gb, 20000));
  const std::string out = dir.file("out.txt", "precious");
  // exec puts the converter in the place of the shell that set the limit, so the signal and status
  // checked below are its own.
  const icv_test::icv_result r =
      icv_test::run_shell("ulimit -f 200 && exec \"$0\" \"$@\"", {"-o", out, in});
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "icv: cannot write output file `" + out + "': File too large\n");
  EXPECT_EQ(read_file(out), "precious");
  EXPECT_EQ(files_in(dir.path("")), 2U);
}

TEST(icv_output_safety, links_are_followed_to_the_file_they_name_existing_or_not) {
  const icv_test::scratch_dir dir;
  const std::string in = dir.file("in.txt", sample_gb);
  std::filesystem::create_directory(dir.path("sub"));
  // A dangling link, relative to its own directory, reached through another link.
  std::filesystem::create_symlink("sub/new.txt", dir.path("dangling"));
  std::filesystem::create_symlink(dir.path("dangling"), dir.path("to-dangling"));
  const icv_test::icv_result r = run_icv({"-o", dir.path("to-dangling"), in});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path("dangling")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path("to-dangling")));
  // "sub/new.txt" is resolved from the directory that holds the link, not from the current
  // directory of the converter.
  EXPECT_EQ(read_file(dir.path("sub/new.txt")), sample_utf8);
  EXPECT_EQ(files_in(dir.path("sub")), 1U);

  // Two links that name each other, so following them never reaches a file and has to end with an
  // error.
  std::filesystem::create_symlink("loop-b", dir.path("loop-a"));
  std::filesystem::create_symlink("loop-a", dir.path("loop-b"));
  const icv_test::icv_result loop = run_icv({"-o", dir.path("loop-a"), in});
  EXPECT_EQ(loop.status, 2);
  EXPECT_EQ(loop.err, "icv: cannot open output file `" + dir.path("loop-a") +
                          "': Too many levels of symbolic links\n");
  // in.txt, sub, the two dangling links and the two of the loop.
  EXPECT_EQ(files_in(dir.path("")), 6U);
}

TEST(icv_output_safety, a_link_in_a_shared_sticky_directory_is_followed_only_when_trusted) {
  // The kernel's rule for links in sticky directories that everyone may write: a link there is
  // followed when it belongs to the user (root here) or to the directory's owner.
  const std::optional<icv_test::credentials> nobody = icv_test::nobody_when_root();
  if (!nobody)
    GTEST_SKIP() << "needs root and the user nobody";
  struct link_case {
    const char *name;
    mode_t dir_mode;
    bool dir_of_nobody;
    bool link_of_nobody;
    bool followed;
  };
  // A link is refused only when three things meet: the directory is sticky, everyone may write to
  // it, and the link belongs to neither root nor the directory's owner. Each later row changes one
  // of them, and the link is followed: 01755 takes away the others' write access, 0777 the sticky
  // bit.
  const link_case cases[] = {
      {"another user's link in a shared sticky directory", 01777, false, true, false},
      {"the user's own link there", 01777, false, false, true},
      {"the link of the directory's owner", 01777, true, true, true},
      {"another user's link where only the owner may write", 01755, false, true, true},
      {"another user's link without the sticky bit", 0777, false, true, true},
  };
  for (const link_case &c : cases) {
    const icv_test::scratch_dir dir;
    ASSERT_EQ(::chmod(dir.path("").c_str(), 0755), 0);
    const std::string in = dir.file("in.txt", sample_gb);
    std::filesystem::create_directory(dir.path("victim"));
    const std::string secret = dir.file("victim/secret.txt", "secret");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    const std::string sticky = dir.path("sticky");
    std::filesystem::create_directory(sticky);
    ASSERT_EQ(::chmod(sticky.c_str(), c.dir_mode), 0);
    if (c.dir_of_nobody) {
      ASSERT_EQ(::chown(sticky.c_str(), nobody->uid, nobody->gid), 0);
    }
    const std::string link = dir.path("sticky/out.txt");
    std::filesystem::create_symlink("../victim/secret.txt", link);
    if (c.link_of_nobody) {
      // lchown changes the owner of the link itself; chown would follow it and give away
      // secret.txt.
      ASSERT_EQ(::lchown(link.c_str(), nobody->uid, nobody->gid), 0);
    }

    const icv_test::icv_result r = run_icv({"-o", link, in});
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.name;
    EXPECT_EQ(files_in(sticky), 1U) << c.name;
    // Looked at along with the sticky directory, since a temporary file could be left beside the
    // link or beside the file it names.
    EXPECT_EQ(files_in(dir.path("victim")), 1U) << c.name;
    if (c.followed) {
      EXPECT_EQ(r.status, 0) << c.name;
      EXPECT_EQ(r.err, "") << c.name;
      EXPECT_EQ(read_file(secret), sample_utf8) << c.name;
    } else {
      EXPECT_EQ(r.status, 2) << c.name;
      EXPECT_EQ(r.err, "icv: cannot open output file `" + link +
                           "': not following the symbolic link `" + link +
                           "', which is in a sticky directory that everyone may write and "
                           "belongs to neither this user nor the directory's owner\n")
          << c.name;
      EXPECT_EQ(read_file(secret), "secret") << c.name;
      // A refused target must keep its mode as well as its text.
      EXPECT_EQ(status_of(secret).st_mode & 07777, 0600U) << c.name;
    }
  }
}

TEST(icv_output_safety, names_that_can_hold_no_file_fail_before_the_conversion) {
  const icv_test::scratch_dir dir;
  // Endless input: a check that came after the conversion would never be reached.
  for (const std::string &name : {std::string(""), dir.path("") + "/"}) {
    // Standard output goes to a file in the scratch directory, which is the one file counted at
    // the end.
    icv_test::icv_child child({"-o", name, "/dev/zero"}, dir.path("stdout"));
    const std::optional<icv_test::icv_result> r = child.wait_for(10s);
    ASSERT_TRUE(r) << "'" << name << "' still converting";
    EXPECT_EQ(r->status, 2);
  }
  // A second run with an input that ends at once, to compare the message; the loop above checks
  // just the status.
  const icv_test::icv_result empty = run_icv({"-o", "", "/dev/null"});
  EXPECT_EQ(empty.err, "icv: cannot open output file `': No such file or directory\n");
  EXPECT_EQ(files_in(dir.path("")), 1U);
}

TEST(icv_output_safety, a_long_name_leaves_room_for_the_temporary_file) {
  const icv_test::scratch_dir dir;
  const std::string in = dir.file("in.txt", sample_gb);
  // File systems usually allow 255 bytes in a name. 250 characters and the ".icv-" of the
  // temporary names already make 255, so a temporary name cannot simply be the whole target name
  // with a unique part added.
  const std::string out = dir.path(std::string(250, 'n'));
  const icv_test::icv_result r = run_icv({"-o", out, in});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read_file(out), sample_utf8);
  EXPECT_EQ(files_in(dir.path("")), 2U);
}

TEST(icv_output_safety, a_new_file_takes_the_mode_that_the_umask_leaves) {
  const icv_test::scratch_dir dir;
  const std::string in = dir.file("in.txt", sample_gb);
  const std::string out = dir.path("new.txt");
  // A new file asks for 0666, and umask 027 takes away the group's write bit and all access of
  // others, which leaves 0640. There is no old file here to take a mode from.
  const icv_test::icv_result r =
      icv_test::run_shell("umask 027 && exec \"$0\" -o \"$1\" \"$2\"", {out, in});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(status_of(out).st_mode & 07777, 0640U);
}

TEST(icv_output_safety, the_new_file_is_synced_before_the_rename_and_the_directory_after) {
  // A crash then leaves the old file or the whole new one, never an empty file in its place.
  if (::access("/usr/bin/strace", X_OK) != 0)
    GTEST_SKIP() << "needs strace";
  const icv_test::scratch_dir dir;
  const std::string in = dir.file("in.txt", sample_gb);
  const std::string out = dir.file("out.txt", "old");
  const std::string log = dir.path("calls.log");
  // "$0" is the converter, and the arguments are the log, the output and the input in that order.
  // -f also follows child processes, and the trace is limited to the calls whose order matters.
  const icv_test::icv_result r = icv_test::run_shell(
      // LeakSanitizer, in the sanitizers' build, cannot run under a tracer.
      "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
      "strace -f -e trace=fsync,rename,renameat,renameat2 -o \"$1\" \"$0\" -o \"$2\" \"$3\"",
      {log, out, in});
  // A failure with the old text still in place is taken as strace being unable to trace. A failure
  // after the file was replaced is not excused and reaches the ASSERT below.
  if (r.status != 0 && read_file(out) == "old")
    GTEST_SKIP() << "strace cannot trace here: " << r.err;
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(out), sample_utf8);
  const std::string calls = read_file(log);
  // Also matches renameat and renameat2, so it does not matter which of the calls is used.
  const std::size_t rename = calls.find("rename");
  ASSERT_NE(rename, std::string::npos) << calls;
  EXPECT_NE(calls.find(".icv-", rename), std::string::npos) << calls;
  // Without any fsync, find() returns npos, the largest value, so the comparison fails as it
  // should.
  EXPECT_LT(calls.find("fsync("), rename) << calls;
  // Searching from the rename onwards finds a second fsync, the one for the directory, which makes
  // the new name itself durable.
  EXPECT_NE(calls.find("fsync(", rename), std::string::npos) << calls;
}

TEST(icv_output_safety, a_hard_link_keeps_the_old_contents) {
  // The file is replaced by a new one, as --help says.
  const icv_test::scratch_dir dir;
  const std::string in = dir.file("in.txt", sample_gb);
  const std::string out = dir.file("out.txt", "old");
  // Both names now refer to one file. Writing into it would change what both show, while a rename
  // gives out.txt a new file and leaves the other name with the old one.
  std::filesystem::create_hard_link(out, dir.path("other-link.txt"));
  ASSERT_EQ(run_icv({"-o", out, in}).status, 0);
  EXPECT_EQ(read_file(out), sample_utf8);
  EXPECT_EQ(read_file(dir.path("other-link.txt")), "old");
}

} // namespace
