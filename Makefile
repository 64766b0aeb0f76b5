# KESTRO — make run | make test | make sanitize | make install | make package | make screenshots | make clean
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: all deps build run test sanitize asan tsan fuzz install package package-check screenshots clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/kestro

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The benchmark figures (never run by make test): one table, then one verdict
# line per figure; BENCH_FLAGS="--markdown FILE" also writes the table as Markdown.
BENCH_FLAGS ?=
bench: build
	$(BUILD)/bench/kestro_bench $(BENCH_FLAGS)

# All tests under AddressSanitizer + UBSan with leak detection (a leak of ours
# fails its test; tests/lsan.supp names what libraries keep until exit); the
# threaded tests under ThreadSanitizer.
sanitize: asan tsan

asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKESTRO_SANITIZE=address,undefined $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	cd build-asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	  LSAN_OPTIONS="suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0" \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

tsan: deps
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DKESTRO_SANITIZE=thread $(CMAKE_FLAGS)
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/tests/tsan.supp" \
	  ctest --output-on-failure -j $(JOBS) -L threads -LE e2e

# Every fuzz target (clang, libFuzzer, ASan + UBSan) for FUZZ_SECONDS each, all at
# once, with FUZZ_JOBS workers each; figures in build-fuzz/fuzz-report.txt.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
fuzz: deps
	cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++
	cmake --build build-fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) fuzz/run-fuzz.sh build-fuzz

# bin/kestro, bin/kestro-cli, bin/jvsim, the two libraries (lib/kestro), the
# desktop entry, the icons, the metadata, the manual pages and the copyright
# file, under PREFIX.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# kestro_<version>_<arch>.deb in this folder (CPack), from the build in $(BUILD);
# package-check validates it, runs lintian, and runs it unpacked as an
# unprivileged user (scripts/package-check).
package: build
	rm -f kestro_*.deb
	cd $(BUILD) && cpack -G DEB
	mv $(BUILD)/kestro_*.deb .

package-check: package
	scripts/package-check kestro_*.deb

# Every window and dialog, rendered offscreen at 96 dots per inch and with fonts
# at 144 (larger fonts, no scaling: the dialogs grow with their font).
screenshots: build
	cmake --build $(BUILD) -j $(JOBS) --target kestro-screenshots
	mkdir -p docs/screenshots
	KESTRO_SHOT_SCREEN=1600x1200 $(BUILD)/cli/kestro-screenshots docs/screenshots
	KESTRO_SHOT_SCREEN=2400x1800 QT_FONT_DPI=144 QT_ENABLE_HIGHDPI_SCALING=0 \
	  $(BUILD)/cli/kestro-screenshots docs/screenshots -144dpi

# KESTRO.CFG beside the program in $(BUILD) holds the user's settings: kept.
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
clean:
	@if [ -f "$(BUILD)/KESTRO.CFG" ]; then \
	  find "$(BUILD)" -mindepth 1 -maxdepth 1 ! -name KESTRO.CFG -exec rm -rf {} +; \
	  echo "make clean: kept $(BUILD)/KESTRO.CFG (your settings)"; \
	else \
	  rm -rf "$(BUILD)"; \
	fi
	rm -rf "$(ASAN_BUILD)" "$(TSAN_BUILD)"
