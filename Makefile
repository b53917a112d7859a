# Two commands for a fresh Debian machine: `make run` and `make test`.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
RUN_DIR ?= run
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_PARALLEL ?= 1

DEBS := cmake g++ make clang-format zsh fish jq python3 qt6-base-dev libqt6svg6 libgl-dev libsqlite3-dev libbenchmark-dev xvfb xauth xdotool xsel x11-utils imagemagick \
        fonts-dejavu-core fonts-liberation2 \
        desktop-file-utils appstream libxml2-utils shared-mime-info man-db groff-base bash-completion \
        dpkg-dev file clang libclang-rt-dev clang-tidy \
        apache2 apache2-utils openssl qtkeychain-qt6-dev
# Two real Syncthing instances on the loopback, for the test of a database kept in a synced folder.
DEBS += syncthing

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: deps build build-asan build-fuzz run test test-plain test-asan test-fuzz fuzz check tidy bench clean install package

deps:
	@missing=$$(for p in $(DEBS); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENDREL_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DZENDREL_SANITIZE=ON -DZENDREL_BENCH=OFF -DZENDREL_WERROR=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The readers under libFuzzer, built by clang in a folder of their own.
build-fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENDREL_FUZZ=ON -DZENDREL_BENCH=OFF \
	  -DZENDREL_WERROR=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

# Every fuzz target for FUZZ_SECONDS (FUZZ_PARALLEL at a time); make test gives each a few seconds.
fuzz: build-fuzz
	fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_PARALLEL)

test-fuzz: build-fuzz
	fuzz/run_fuzzers.sh $(FUZZ_BUILD) 5 $(JOBS)

# The program starts in a working folder that holds the help page and the report pictures.
run: build
	mkdir -p $(RUN_DIR)
	for f in resources/Help.html resources/zendrel_back.jpg resources/up.jpg; do \
	  [ -f "$$f" ] && cp -n "$$f" $(RUN_DIR)/ || true; done
	cd $(RUN_DIR) && ../$(BUILD)/src/zendrel

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# Formatting by the project's .clang-format, and includes that keep to the layers.
check: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
	CHECK_FOREIGN_CLASSES=1 CHECK_LAYERS_LIBS="core gui" tools/check_layers.sh

# clang-tidy with the checks of .clang-tidy over the project's sources, by the plain build's
# compile_commands.json; any finding fails.
tidy: build
	tools/tidy.sh $(BUILD) $(JOBS)

test: check tidy test-plain test-asan test-fuzz

bench: build
	./$(BUILD)/bench/zendrel_bench

# make install [PREFIX=/usr/local] [DESTDIR=staging folder]; asks for sudo only where it must.
install: build
	@target="$(DESTDIR)$(PREFIX)"; probe="$$target"; \
	while [ ! -e "$$probe" ]; do probe=$$(dirname "$$probe"); done; \
	if [ -w "$$probe" ]; then run=; else run="$(SUDO)"; fi; \
	DESTDIR="$(DESTDIR)" $$run cmake --install $(BUILD) --prefix "$(PREFIX)" && \
	if [ -z "$(DESTDIR)" ]; then \
	  $$run update-mime-database "$(PREFIX)/share/mime" 2>/dev/null || true; \
	  $$run update-desktop-database "$(PREFIX)/share/applications" 2>/dev/null || true; \
	  $$run gtk-update-icon-cache -q -t "$(PREFIX)/share/icons/hicolor" 2>/dev/null || true; \
	fi

# The Debian package, build/zendrel_<version>_<arch>.deb; install it with apt install ./build/zendrel_*.deb
package: build
	cd $(BUILD) && cpack -G DEB
	@ls -1 $(BUILD)/zendrel_*.deb

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
