# Who the project is, as icv --version, icv --help, the man page and the packages say it: the
# copyright holder and year of LICENSE, and the maintainers' address, where bugs are reported.
set(ICV_COPYRIGHT_HOLDER "Seed ed692230 maintainers")
set(ICV_COPYRIGHT_YEAR 2026)
set(ICV_BUG_REPORT_ADDRESS "maintainers@users.noreply.c-seed-ed692230.example")
