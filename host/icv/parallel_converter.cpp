#include "parallel_converter.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <sched.h>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include "input_file.h"
#include "piece_cuts.h"

namespace icv {

namespace {

// The bytes before a cut that the cut rule looks at.
constexpr std::size_t cut_context = 8;
// How far a piece may reach, in usual lengths, while no cut is found.
constexpr std::uint64_t longest_piece = 16;
// The bytes read at a time while a cut is looked for, from the end of a piece backwards.
constexpr std::size_t cut_block = 64 * 1024;

unsigned cpu_count() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0)
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  return std::max(1U, std::thread::hardware_concurrency());
}

// The bytes of a piece, handed out as an input's.
class span_source : public byte_source {
public:
  explicit span_source(std::span<const unsigned char> bytes) : bytes_(bytes) {}

  std::span<const unsigned char> next(std::size_t kept, std::size_t most) override {
    const std::size_t start = end_ - kept;
    end_ += std::min(most, bytes_.size() - end_);
    return bytes_.subspan(start, end_ - start);
  }

private:
  std::span<const unsigned char> bytes_;
  std::size_t end_ = 0;
};

// The bytes of a file from some offset to a given end, read as they are asked for.
class range_source : public byte_source {
public:
  range_source(const input_file &file, std::uint64_t start, std::uint64_t end)
      : file_(file), next_(start), end_(end) {}

  std::span<const unsigned char> next(std::size_t kept, std::size_t most) override {
    const std::size_t fresh = static_cast<std::size_t>(std::min<std::uint64_t>(most, end_ - next_));
    if (kept > 0)
      std::memmove(buffer_.data(), buffer_.data() + held_ - kept, kept);
    buffer_.resize(kept + fresh);
    file_.read_at(next_, std::span(buffer_).subspan(kept));
    next_ += fresh;
    held_ = buffer_.size();
    return buffer_;
  }

private:
  const input_file &file_;
  std::uint64_t next_;
  std::uint64_t end_;
  std::vector<unsigned char> buffer_;
  std::size_t held_ = 0;
};

class vector_sink : public byte_sink {
public:
  void write(std::span<const char> bytes) override {
    into->insert(into->end(), bytes.begin(), bytes.end());
  }

  std::vector<char> *into = nullptr;
};

// What a converter told its observer, kept until its piece is handed on. Text is kept as its
// place in the piece; the count of characters without a code as the length.
struct event {
  enum class kind { text, unit, non_identical };
  kind what;
  input_unit unit;
};

class recorder : public conversion_observer {
public:
  explicit recorder(std::vector<event> &events) : events_(events) {}

  void text(std::span<const unsigned char> bytes, std::uint64_t offset) override {
    if (!events_.empty() && events_.back().what == event::kind::text &&
        events_.back().unit.offset + events_.back().unit.length == offset) {
      events_.back().unit.length += bytes.size();
      return;
    }
    events_.push_back({event::kind::text, {offset, std::nullopt, {}, bytes.size()}});
  }
  void unit(const input_unit &unit) override { events_.push_back({event::kind::unit, unit}); }
  void non_identical(std::size_t count) override {
    events_.push_back({event::kind::non_identical, {0, std::nullopt, {}, count}});
  }
  void progress(std::uint64_t) override {}

private:
  std::vector<event> &events_;
};

// Tells another observer, with offsets from the start of the file.
class shifted_observer : public conversion_observer {
public:
  shifted_observer(conversion_observer &to, std::uint64_t base) : to_(to), base_(base) {}

  void text(std::span<const unsigned char> bytes, std::uint64_t offset) override {
    to_.text(bytes, base_ + offset);
  }
  void unit(const input_unit &unit) override {
    input_unit shifted = unit;
    shifted.offset += base_;
    to_.unit(shifted);
  }
  void non_identical(std::size_t count) override { to_.non_identical(count); }
  void progress(std::uint64_t bytes_read) override { to_.progress(base_ + bytes_read); }

private:
  conversion_observer &to_;
  std::uint64_t base_;
};

struct piece {
  std::uint64_t offset = 0;
  std::uint64_t end = 0;
  std::vector<unsigned char> input;
  std::vector<char> output;
  std::vector<event> events;
  std::optional<input_unit> stop;
  std::exception_ptr error;
  bool done = false;
  // Where a sink that takes writes at places puts the output, and whether it is there.
  std::uint64_t output_at = 0;
  std::exception_ptr write_error;
  bool written = false;
};

stream_settings with_codes(stream_settings s, const std::optional<target_codes> &codes) {
  s.codes = codes ? &*codes : nullptr;
  return s;
}

// A converter on a handle of its own, with the target's codes of its own (they fill a cache as
// they are asked). It keeps each piece's output, or writes to a sink of the caller's.
class piece_converter {
public:
  explicit piece_converter(const parallel_settings &settings, byte_sink *direct = nullptr)
      : handle_(settings.stream.open_probe()),
        codes_(settings.make_codes ? settings.make_codes() : std::nullopt),
        converter_(*handle_, with_codes(settings.stream, codes_),
                   direct != nullptr ? *direct : sink_) {}

  std::optional<input_unit> convert(byte_source &input, conversion_observer &observer) {
    return converter_.convert(input, observer);
  }

  void convert(const input_file &file, piece &p) {
    p.output.clear();
    p.events.clear();
    try {
      p.input.resize(static_cast<std::size_t>(p.end - p.offset));
      file.read_at(p.offset, p.input);
      span_source source(p.input);
      recorder events(p.events);
      sink_.into = &p.output;
      p.stop = converter_.convert(source, events);
    } catch (...) {
      p.error = std::current_exception();
    }
  }

private:
  std::unique_ptr<conversion_handle> handle_;
  std::optional<target_codes> codes_;
  vector_sink sink_;
  stream_converter converter_;
};

// The threads and the pieces that wait for one. Stopping drops the waiting pieces and joins.
//
// Where the sink takes writes at places, the threads write the output too: a piece's place is
// known once the pieces before it are converted, none failed and none stopped, and the thread
// that converts the last of them places and writes those that follow in turn.
class crew {
public:
  crew(const parallel_settings &settings, const input_file &file, byte_sink &sink)
      : file_(file), sink_(sink), placing_(sink.writes_at()) {
    for (unsigned i = 0; i < settings.threads; ++i)
      converters_.push_back(std::make_unique<piece_converter>(settings));
    try {
      for (auto &converter : converters_)
        threads_.emplace_back([this, &converter] { work(*converter); });
    } catch (...) {
      stop(); // the threads that started, before the error ends the conversion
      throw;
    }
  }
  crew(const crew &) = delete;
  crew &operator=(const crew &) = delete;
  ~crew() { stop(); }

  // Whether the threads write the output.
  bool writes() const { return placing_; }
  // The bytes written at places so far.
  std::uint64_t placed() const { return placed_end_; }

  void give(piece &p) {
    p.done = false;
    p.written = false;
    p.stop.reset();
    p.error = nullptr;
    p.write_error = nullptr;
    {
      const std::lock_guard lock(mutex_);
      waiting_.push_back(&p);
      unplaced_.push_back(&p);
    }
    work_ready_.notify_one();
  }

  // Waits until the piece is converted and, where the threads write, written or never to be.
  void wait_for(const piece &p) {
    std::unique_lock lock(mutex_);
    piece_done_.wait(lock, [&] { return p.done && (!placing_ || p.written || p.error); });
  }

  void stop() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
      waiting_.clear();
    }
    work_ready_.notify_all();
    for (std::thread &t : threads_)
      if (t.joinable())
        t.join();
  }

private:
  void work(piece_converter &converter) {
    for (;;) {
      piece *p = nullptr;
      {
        std::unique_lock lock(mutex_);
        work_ready_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
        if (stopping_)
          return;
        p = waiting_.front();
        waiting_.pop_front();
      }
      converter.convert(file_, *p);
      std::vector<piece *> to_write;
      {
        const std::lock_guard lock(mutex_);
        p->done = true;
        if (placing_)
          to_write = place();
      }
      piece_done_.notify_all();
      for (piece *q : to_write) {
        try {
          sink_.write_at(q->output, q->output_at);
        } catch (...) {
          q->write_error = std::current_exception();
        }
        {
          const std::lock_guard lock(mutex_);
          q->written = true;
        }
        piece_done_.notify_all();
      }
    }
  }

  // The converted pieces next in turn, placed. Called with the mutex held.
  std::vector<piece *> place() {
    std::vector<piece *> placed;
    while (!closed_ && !unplaced_.empty() && unplaced_.front()->done) {
      piece *q = unplaced_.front();
      unplaced_.pop_front();
      if (q->error) {
        closed_ = true;
        break;
      }
      q->output_at = placed_end_;
      placed_end_ += q->output.size();
      placed.push_back(q);
      closed_ = q->stop.has_value();
    }
    return placed;
  }

  const input_file &file_;
  byte_sink &sink_;
  const bool placing_;
  std::vector<std::unique_ptr<piece_converter>> converters_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable piece_done_;
  std::deque<piece *> waiting_;
  std::deque<piece *> unplaced_; // given, in input order, until placed
  std::uint64_t placed_end_ = 0;
  bool closed_ = false; // a piece failed or stopped: nothing after it is placed
  bool stopping_ = false;
};

// The address space that a thread takes: its stack, its allocator's arena, its pieces.
constexpr std::uint64_t address_space_per_thread = 80 * 1024 * 1024;

// As many of the CPUs as the limit of the address space leaves room for (ulimit -v), so that
// threads that were not asked for cannot make a conversion fail.
unsigned cpus_within_address_space() {
  const unsigned cpus = cpu_count();
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return cpus;
  return static_cast<unsigned>(
      std::clamp<std::uint64_t>(limit.rlim_cur / address_space_per_thread, 1, cpus));
}

// Finds where pieces end.
class cutter {
public:
  cutter(const input_file &file, std::uint64_t size, const parallel_settings &settings)
      : file_(file), size_(size), settings_(settings) {}

  // The end of the piece that starts at start: the input's end, or the last cut within a usual
  // length, or failing that within the next; none when no cut is found within the longest.
  std::optional<std::uint64_t> end_of_piece(std::uint64_t start) {
    const std::uint64_t length = settings_.piece_size;
    for (std::uint64_t k = 1; k <= longest_piece; ++k) {
      const std::uint64_t high = start + k * length;
      if (high >= size_)
        return size_;
      if (const auto cut = last_cut_between(high - length, high))
        return cut;
    }
    return std::nullopt;
  }

private:
  // The last cut after low and at or before high.
  std::optional<std::uint64_t> last_cut_between(std::uint64_t low, std::uint64_t high) {
    for (std::uint64_t top = high; top > low;) {
      const std::uint64_t bottom = top - std::min<std::uint64_t>(cut_block, top - low);
      const std::uint64_t from = bottom >= cut_context ? bottom - cut_context : 0;
      block_.resize(static_cast<std::size_t>(top - from));
      file_.read_at(from, block_);
      const std::size_t cut = last_cut(block_, static_cast<std::size_t>(bottom - from) + 1,
                                       *settings_.stream.units, settings_.escapes);
      if (cut != 0)
        return from + cut;
      top = bottom;
    }
    return std::nullopt;
  }

  const input_file &file_;
  std::uint64_t size_;
  const parallel_settings &settings_;
  std::vector<unsigned char> block_;
};

// Tells the observer what the piece met and writes its output, unless the threads wrote it.
void hand_on(const piece &p, byte_sink &sink, bool written, conversion_observer &observer) {
  for (const event &e : p.events) {
    switch (e.what) {
    case event::kind::text:
      observer.text(
          std::span(p.input).subspan(static_cast<std::size_t>(e.unit.offset), e.unit.length),
          p.offset + e.unit.offset);
      break;
    case event::kind::unit: {
      input_unit unit = e.unit;
      unit.offset += p.offset;
      observer.unit(unit);
      break;
    }
    case event::kind::non_identical:
      observer.non_identical(e.unit.length);
      break;
    }
  }
  if (p.write_error)
    std::rethrow_exception(p.write_error);
  if (!written && !p.output.empty())
    sink.write(p.output);
  observer.progress(p.end);
}

} // namespace

unsigned threads_for(std::optional<unsigned> requested, std::optional<std::uint64_t> regular_size,
                     bool cuttable) {
  if (!regular_size || !cuttable)
    return 1;
  if (!requested)
    return *regular_size >= auto_threads_size ? cpus_within_address_space() : 1;
  return *requested == 0 ? cpu_count() : *requested;
}

std::optional<input_unit> parallel_converter::convert(input_file &input, byte_sink &sink,
                                                      conversion_observer &observer) {
  const std::uint64_t size = input.size().value_or(0);
  cutter cuts(input, size, settings_);
  // Each thread has one piece under way and one waiting, and the next to hand on may wait for
  // the sink.
  const std::size_t most_under_way = 2 * static_cast<std::size_t>(settings_.threads) + 1;
  std::deque<std::unique_ptr<piece>> under_way;
  std::vector<std::unique_ptr<piece>> spare;
  std::optional<crew> threads;
  threads.emplace(settings_, input, sink);
  std::uint64_t next = 0;
  bool rest_on_one_thread = false;
  for (;;) {
    while (!rest_on_one_thread && next < size && under_way.size() < most_under_way) {
      const std::optional<std::uint64_t> end = cuts.end_of_piece(next);
      if (!end) {
        rest_on_one_thread = true;
        break;
      }
      std::unique_ptr<piece> p =
          spare.empty() ? std::make_unique<piece>() : std::move(spare.back());
      if (!spare.empty())
        spare.pop_back();
      p->offset = next;
      p->end = *end;
      threads->give(*p);
      under_way.push_back(std::move(p));
      next = *end;
    }
    if (under_way.empty())
      break;
    piece &first = *under_way.front();
    threads->wait_for(first);
    if (first.error) {
      threads.reset();
      std::rethrow_exception(first.error);
    }
    hand_on(first, sink, threads->writes(), observer);
    if (first.stop) {
      if (threads->writes())
        sink.skip(threads->placed());
      threads.reset();
      input_unit stop = *first.stop;
      stop.offset += first.offset;
      return stop;
    }
    spare.push_back(std::move(under_way.front()));
    under_way.pop_front();
  }
  if (threads->writes())
    sink.skip(threads->placed());
  threads.reset();
  if (!rest_on_one_thread)
    return std::nullopt;
  piece_converter rest(settings_, &sink);
  range_source source(input, next, size);
  shifted_observer shifted(observer, next);
  std::optional<input_unit> stop = rest.convert(source, shifted);
  if (stop)
    stop->offset += next;
  return stop;
}

} // namespace icv
