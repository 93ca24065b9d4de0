# make run  — set up, build and open the viewer on the demo database (run/ is its program folder)
# make test — set up, build and run every test
# make bench — set up, build and print the speed and memory figures (bench/run_bench.py)
# make install — install the build under PREFIX (/usr/local; DESTDIR honoured): make build, then sudo make install
# make package — build the Debian package build/hxtoday_VERSION_ARCH.deb
# make test-asan — the whole suite again, built by Clang with AddressSanitizer and UndefinedBehaviorSanitizer
# make fuzz SECONDS=N — build the libFuzzer targets of tests/fuzz and run each for N seconds
BUILD_DIR ?= build
RUN_DIR   ?= run
ASAN_DIR  ?= build-asan
FUZZ_DIR  ?= build-fuzz
SECONDS   ?= 60
JOBS      ?= $(shell nproc)
PACKAGES  := g++ make cmake ninja-build pkg-config qt6-base-dev libsqlite3-dev libzip-dev \
             libpugixml-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-ipafont-gothic sqlite3 \
             python3 python3-openpyxl hyperfine time xz-utils mdbtools mdbtools-dev desktop-file-utils appstream lintian man-db \
             clang libclang-rt-14-dev qt6-translations-l10n xvfb poppler-utils
SUDO      := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

PREFIX    ?= /usr/local

.PHONY: all deps configure build run test bench test-asan fuzz install package clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

configure: deps
	@[ -f "$(BUILD_DIR)/build.ninja" ] || cmake -S . -B "$(BUILD_DIR)" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build "$(BUILD_DIR)"

test: build
	cd "$(BUILD_DIR)" && ctest --output-on-failure -j$$(nproc)

bench: build
	python3 bench/run_bench.py "$(BUILD_DIR)"

# Halt on the first report of either sanitizer (leaks included). The suite runs clean without
# suppressions, the uninstrumented Qt libraries of the window tests too.
# intercept_tls_get_addr=0: libmdb's thread-local storage, in a library opened at run time by a
# process that runs threads (the window tests), leaves the runtime's record of such storage with a
# block at a bogus address, and the leak check at exit crashes reading it (the checker, not the
# program, about half the runs of the conversion's window test).
SANITIZER_ENV := ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1:check_initialization_order=1:intercept_tls_get_addr=0 \
                 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

test-asan: deps
	@[ -f $(ASAN_DIR)/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B $(ASAN_DIR) -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHX_SANITIZE=ON -DHX_BUILD_BENCH=OFF
	cmake --build $(ASAN_DIR) -j$(JOBS)
	cd $(ASAN_DIR) && $(SANITIZER_ENV) ctest --output-on-failure -j$(JOBS)

fuzz: deps
	@[ -f $(FUZZ_DIR)/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHX_FUZZ=ON -DHX_BUILD_TESTS=OFF -DHX_BUILD_BENCH=OFF
	cmake --build $(FUZZ_DIR) -j$(JOBS) --target fuzz-targets
	bash tests/fuzz/run.sh $(FUZZ_DIR) $(SECONDS) $(JOBS)

run: configure
	cmake --build $(BUILD_DIR) --target HXToday hx-demo-db
	@bash tools/run.sh $(BUILD_DIR) $(RUN_DIR)

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

package: build
	cmake --build $(BUILD_DIR) --target package

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR)
