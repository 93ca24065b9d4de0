# make run  — set up, build and open the viewer on the demo database (run/ is its program folder)
# make test — set up, build and run every test
# make install — install the build under PREFIX (/usr/local; DESTDIR honoured): make build, then sudo make install
# make package — build the Debian package build/hxtoday_VERSION_ARCH.deb
BUILD_DIR ?= build
RUN_DIR   ?= run
PACKAGES  := g++ make cmake ninja-build pkg-config qt6-base-dev libsqlite3-dev libzip-dev \
             libpugixml-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-ipafont-gothic sqlite3 \
             python3-openpyxl mdbtools mdbtools-dev desktop-file-utils appstream lintian man-db \
             qt6-translations-l10n
SUDO      := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

PREFIX    ?= /usr/local

.PHONY: all deps configure build run test install package clean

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
	@[ -f $(BUILD_DIR)/build.ninja ] || cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD_DIR)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j$$(nproc)

run: configure
	cmake --build $(BUILD_DIR) --target HXToday hx-demo-db
	@bash tools/run.sh $(BUILD_DIR) $(RUN_DIR)

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

package: build
	cmake --build $(BUILD_DIR) --target package

clean:
	rm -rf $(BUILD_DIR)
