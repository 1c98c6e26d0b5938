# The commands a player or a developer needs: `make run`, `make check` before every commit, and
# `make test`.
JOBS ?= $(shell nproc)
# Tests at a time: the end-to-end tests each run a game, its window and an X server, so more
# than a few at once only slows them into their time limits.
TEST_JOBS ?= $(shell n=$$(nproc); [ $$n -gt 8 ] && n=8; echo $$n)

.PHONY: run table bench-table build check package package-check package-check-sid web serve bench-web test test-suites golden deps package-deps package-check-deps package-sid-deps web-deps test-deps bench-deps fuzz-deps bench fuzz format format-check clean

run: build
	./build/release/quintar

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

# The world table on this machine: the server of the release build on 127.0.0.1, its SQLite file
# in this folder, and the page served beside it on the same origin, so that the page's table
# works at once. Ctrl+C ends it.
QUINTAR_TABLE_PORT ?= 8080
table: build web
	@echo "The table: http://127.0.0.1:$(QUINTAR_TABLE_PORT)/  the game's page: http://127.0.0.1:$(QUINTAR_TABLE_PORT)/play/"
	./build/release/quintar-table --listen 127.0.0.1:$(QUINTAR_TABLE_PORT) \
	    --database sqlite:quintar-table.sqlite --page build/web

# The game for the browser, in build/web: a static folder for any web server.
web: web-deps node_modules/.page-packages
	cmake --preset web
	cmake --build --preset web -j $(JOBS)

serve: web
	python3 scripts/serve-web.py

# The npm packages exactly as package-lock.json pins them: the page ships only its terminal; the
# browser tests' driver comes with the tests, and a tree that has it keeps it.
node_modules/.page-packages: package.json package-lock.json
	if [ -e node_modules/.test-packages ]; then \
	  npm ci --ignore-scripts --no-audit --no-fund && touch node_modules/.test-packages; \
	else \
	  npm ci --omit=dev --ignore-scripts --no-audit --no-fund; \
	fi
	touch $@

node_modules/.test-packages: package.json package-lock.json
	npm ci --ignore-scripts --no-audit --no-fund
	touch $@ node_modules/.page-packages

# The Debian source and binary packages, built by dpkg-buildpackage as from a clean clone:
# build/package/quintar_<version>-<revision>_<arch>.deb, its -dbgsym, the .dsc and the .changes.
package: package-deps
	DEB_BUILD_OPTIONS=parallel=$(JOBS) ./packaging/make-package.sh build/package

# The same packages made again in another folder must be the same bytes; then the package's own
# tests (debian/tests) run against it installed on this machine, as root or with sudo.
package-check: package package-check-deps
	./packaging/check-package.sh build/package

# The source package built in a Debian unstable (sid) chroot, as a sponsor builds an upload, and
# sid's lintian run on it: build/package-sid. Needs root and the network, so make test leaves it
# out (packaging/README.md).
package-check-sid: package-sid-deps
	JOBS=$(JOBS) ./packaging/check-in-sid.sh build/package-sid

# The one-minute loop: the unit tests and the include boundary with the backend contract, on the
# sanitizers' build.
check:
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS) --target check_tests
	ctest --preset asan -j $(TEST_JOBS) -L 'unit|boundary'

# Everything that leaves the machine as it was: the package is built and checked from its files,
# never installed here (make package-check installs it; CI runs both). Each step builds and tests
# on every core itself, so make runs the steps one after another.
.NOTPARALLEL:
test: test-suites

# The browser tests play the page that make web builds; the package tests check the packages that
# make package builds.
test-suites: test-deps format-check node_modules/.test-packages web package
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(TEST_JOBS) -LE e2e
	# The real program's tests play against the clock of a busy machine: one that loses the race
	# is run again, up to three times in all; a real fault fails every time.
	ctest --preset asan -j $(TEST_JOBS) -L e2e --repeat until-pass:3
	cmake --preset tsan
	# ThreadSanitizer runs the unit tests and the world table's (its servers, each under
	# ThreadSanitizer too, on SQLite and on a PostgreSQL of the tests' own), so it builds only
	# their programs.
	cmake --build --preset tsan -j $(JOBS) --target unit_tests table_tests
	ctest --preset tsan -L 'unit|table' -j $(TEST_JOBS)
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target fuzzers
	./build/fuzz/fuzz/run_fuzzers.sh 20

# The golden games' expected results (tests/record/golden/*.expected) written anew from the game
# as it stands, after a change of behaviour that is meant: the diff shows what moved.
golden: test-deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS) --target record_tests
	QUINTAR_UPDATE_GOLDEN=1 ./build/asan/tests/record_tests --gtest_filter='Games/GoldenGameTest.*'

# The last commit before the window's loop and the speaker slept while idle.
BEFORE_IDLE_SLEEP := a62ee45
# The last commit before the screen, the tones, the start and the record checker kept time: the
# window presented on a beat, tones drifted, every start probed the GPU in a second process.
BEFORE_KEEPING_TIME := 99b2d02

# $(call build-before,COMMIT,FOLDER): the game as built from COMMIT, once, in FOLDER/build.
build-before = test -x $(2)/build/quintar || { \
	  rm -rf $(2) && mkdir -p $(2)/source && \
	  git archive $(1) | tar -x -C $(2)/source && \
	  cmake -S $(2)/source -B $(2)/build -DCMAKE_BUILD_TYPE=Release -DQUINTAR_TESTS=OFF >/dev/null && \
	  cmake --build $(2)/build -j $(JOBS) --target quintar; }

bench: bench-deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	./build/bench/bench/quintar_bench
	# The same pauses and play with pauses that spin, as they once did, for comparison.
	./build/bench/bench/quintar_bench_busy_loop
	# Each phase of a run from outside, beside the game as it was before its window and its
	# speaker slept while idle and before it kept time (each built once from its commit).
	$(call build-before,$(BEFORE_IDLE_SLEEP),build/bench-before)
	$(call build-before,$(BEFORE_KEEPING_TIME),build/bench-before-keeping-time)
	./build/bench/bench/quintar_phase_bench "before idle sleep=build/bench-before/build/quintar" \
	    "before keeping time=build/bench-before-keeping-time/build/quintar"
	# What the screen shows and the speaker sounds, and when, from outside, beside the game as it
	# was before it kept time.
	./build/bench/bench/quintar_screen_timing_bench build/bench/bench/libquintar_screen_stamps.so \
	    "before keeping time=build/bench-before-keeping-time/build/quintar"
	# A 1,000-piece recorded game checked as quintar --verify checks it, then by quintar --verify
	# of this build and of the game as it was before it kept time.
	./build/bench/bench/quintar_verify_bench \
	    "before keeping time=build/bench-before-keeping-time/build/quintar"

# The browser build's budgets: bytes transferred, time to the greeting, CPU while a game runs,
# how soon a name entered is kept.
bench-web: test-deps node_modules/.test-packages web
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS) --target web_expectations
	node bench/web_bench.mjs
	# From the Enter that ends a name to its journal and to the stored table, in each engine.
	for engine in chromium firefox webkit; do QUINTAR_WEB_ENGINE=$$engine node bench/web_save_bench.mjs; done

fuzz: fuzz-deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target fuzzers
	./build/fuzz/fuzz/run_fuzzers.sh 300

deps:
	./scripts/install-deps.sh build

web-deps:
	./scripts/install-deps.sh web

package-deps:
	./scripts/install-deps.sh package

package-check-deps:
	./scripts/install-deps.sh package-check

package-sid-deps:
	./scripts/install-deps.sh package-sid

# The world table's server under load: reads, verified submissions and idle connections, on
# SQLite and PostgreSQL, one server and two (bench/table_bench.sh).
bench-table: bench-deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS) --target quintar-table quintar-table-check \
	    table_bench_records
	./bench/table_bench.sh build/bench

bench-deps:
	./scripts/install-deps.sh bench

fuzz-deps:
	./scripts/install-deps.sh fuzz

test-deps:
	./scripts/install-deps.sh test

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

format-check: test-deps
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build node_modules
