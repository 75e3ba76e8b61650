# maskcheck: every target does the set-up it needs on a fresh Debian machine.
#   make build   install missing build packages, configure and build into build/
#   make test    build, run the whole suite, then the sanitizer build of it
#   make run     build and start maskcheck on the simulated analyzer
#   make bench   build and run the benchmarks

BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_ARGS ?=

PACKAGES = cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
           qt6-base-dev libgl-dev fonts-dejavu-core fonts-liberation fontconfig locales \
           python3
# The locales the locale tests run under: one with a decimal comma, one whose
# character set is not UTF-8 (dates in EUC-JP) and its UTF-8 twin.
TEST_LOCALES = de_DE.UTF-8 ja_JP.EUC-JP ja_JP.UTF-8

SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps locale build test test-plain test-asan run bench clean format

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

locale: deps
	@for l in $(TEST_LOCALES); do \
	  want=$$(echo $$l | tr 'A-Z' 'a-z' | tr -d -- '-'); \
	  if ! locale -a 2>/dev/null | tr 'A-Z' 'a-z' | grep -qx "$$want"; then \
	    echo "Generating $$l"; \
	    $(SUDO) localedef -i $${l%%.*} -c -f $${l#*.} $$l || true; \
	  fi; \
	  locale -a 2>/dev/null | tr 'A-Z' 'a-z' | grep -qx "$$want" || { echo "locale $$l is missing"; exit 1; }; \
	done

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build locale
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	$(MAKE) test-asan

test-asan: deps locale
	cmake -S . -B $(ASAN_BUILD) -DMASKCHECK_SANITIZE=ON -DMASKCHECK_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)."; \
	  echo "Start it under a desktop session, or try: xvfb-run $(BUILD)/maskcheck --simulate"; \
	  exit 1; \
	fi
	$(BUILD)/maskcheck --simulate

bench: build
	$(BUILD)/maskcheck-bench
	$(BUILD)/maskcheck-screen-bench
	$(BUILD)/maskcheck-channels-bench

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h' '*.c')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
