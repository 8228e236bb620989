# make run  - install what is missing, build, start the window
# make test - install what is missing, build, run every suite
# make test-asan - the same suites built with clang, AddressSanitizer + UndefinedBehaviorSanitizer
#                  (build-asan), and in the same build the libFuzzer targets, each run once over
#                  its corpus
# make fuzz  - build the libFuzzer targets with clang (build-fuzz), run each FUZZ_SECONDS seconds
# make bench - build and run the benchmarks (build-bench, optimised)
# ZAB_BENCH=ON builds the benchmarks in $(BUILD) too (CI: so that they keep building)
# make package - build, then the Debian package in $(BUILD) (zabcompiler_VERSION_ARCH.deb)
# make package-check - the package, then lintian --pedantic on it (not in CI: lintian pulls in
#                      many packages)
# make vscode - the VS Code extension packed as $(BUILD)/vscode/zm4-VERSION.vsix with @vscode/vsce
#               from the npm registry
# make windows      - cross-build ZabCompiler.exe (the Win32 window), zabc.exe and the tests for
#                     Windows (build-windows) and pack the download,
#                     build-windows/ZabCompiler-windows.zip
# make test-windows - the same, then every suite under Wine, headless (the Win32 window's on
#                     Wine's null display driver)
# Each target installs, with scripts/install-deps.sh, only the Debian packages it uses (the sets
# named after its deps target below).
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifdef CI
CMAKE_FLAGS += -DZAB_WERROR=ON
endif

ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
BENCH_BUILD ?= build-bench
WINDOWS_BUILD ?= build-windows
ZAB_BENCH ?= OFF
FUZZ_SECONDS ?= 20
# Every target that fuzz/CMakeLists.txt builds (ZAB_FUZZ_TARGETS): one per fuzz/fuzz_<name>.cpp.
FUZZ_TARGETS = $(sort $(basename $(notdir $(wildcard fuzz/fuzz_*.cpp))))

# Line tables are all that a sanitizer's report or a failing test under Wine needs: full debug
# information only makes their builds and links slower.
LINE_TABLES = -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"

# Leaks are reported for our code; only third-party libraries are suppressed (see the file).
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:check_initialization_order=1 \
                UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
                LSAN_OPTIONS=suppressions=$(CURDIR)/.ci/lsan.supp:print_suppressions=0

.PHONY: all deps configure build test run clean test-asan fuzz bench package windows test-windows \
        deps-asan deps-fuzz deps-bench deps-windows deps-package-check deps-vscode package-check vscode

all: build

deps:
	@bash scripts/install-deps.sh build $(if $(filter ON,$(ZAB_BENCH)),bench)
deps-asan:
	@bash scripts/install-deps.sh build asan
deps-fuzz:
	@bash scripts/install-deps.sh fuzz
deps-bench:
	@bash scripts/install-deps.sh build bench
deps-windows:
	@bash scripts/install-deps.sh windows
deps-package-check:
	@bash scripts/install-deps.sh build lintian
deps-vscode:
	@bash scripts/install-deps.sh vscode

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAB_BENCH=$(ZAB_BENCH) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

package: build
	@cmake --build $(BUILD) --target package

# lintian reads the package as a distribution would (--pedantic: every tag it knows); the
# overrides it is told to accept travel in the package with their reasons.
package-check: deps-package-check package
	@deb=$$(ls -t $(BUILD)/zabcompiler_*.deb | head -n 1); echo "lintian --pedantic $$deb"; \
	  lintian --pedantic --info --display-experimental --fail-on error,warning,info,pedantic \
	    "$$deb"

# The extension's folder with the licence beside it, packed by vsce (fetched by npx from the npm
# registry at this target only; 2.x runs on the Node.js of Debian 12). The grammar's own test runs in
# `make test`.
VSCE_VERSION ?= 2.32.0
vscode: deps-vscode
	@rm -rf $(BUILD)/vscode/zm4 && mkdir -p $(BUILD)/vscode
	@cp -r editors/vscode $(BUILD)/vscode/zm4 && cp LICENSE $(BUILD)/vscode/zm4/LICENSE
	@cd $(BUILD)/vscode/zm4 && npx --yes @vscode/vsce@$(VSCE_VERSION) package \
	  --out ../zm4-$$(node -p 'require("./package.json").version').vsix
	@ls $(BUILD)/vscode/*.vsix

run: build
	@if [ -x $(BUILD)/bin/ZabCompiler ]; then $(BUILD)/bin/ZabCompiler; else $(BUILD)/bin/zabc --help; fi

# The fuzz targets share the sanitizer build: the core is compiled once, with both sanitizers and
# the fuzzer's coverage feedback, for the suites and the targets alike.
test-asan: deps-asan
	@CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZAB_SANITIZE=ON -DZAB_FUZZ=ON $(LINE_TABLES) $(CMAKE_FLAGS) >/dev/null
	@$(SANITIZER_ENV) cmake --build $(ASAN_BUILD) -j$(JOBS)
	@cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j$(JOBS)
	@set -e; for t in $(FUZZ_TARGETS); do \
	  name=$${t#fuzz_}; \
	  if ! $(SANITIZER_ENV) $(ASAN_BUILD)/bin/$$t -runs=0 -artifact_prefix=$(ASAN_BUILD)/$$name- \
	      fuzz/corpus/$$name >$(ASAN_BUILD)/$$name.log 2>&1; \
	  then tail -n 60 $(ASAN_BUILD)/$$name.log; exit 1; fi; \
	  echo "$$t: each of the $$(ls fuzz/corpus/$$name | wc -l) inputs of its corpus run once"; \
	done

fuzz: deps-fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZAB_FUZZ=ON -DZAB_BUILD_GUI=OFF -DZAB_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j$(JOBS) --target $(FUZZ_TARGETS)
	@set -e; for t in $(FUZZ_TARGETS); do \
	  name=$${t#fuzz_}; work=$(FUZZ_BUILD)/corpus/$$name; mkdir -p $$work; \
	  echo "== $$t ($(FUZZ_SECONDS) s)"; \
	  if ! $(SANITIZER_ENV) $(FUZZ_BUILD)/bin/$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	      -artifact_prefix=$(FUZZ_BUILD)/$$name- $$work fuzz/corpus/$$name >$(FUZZ_BUILD)/$$name.log 2>&1; \
	  then tail -n 60 $(FUZZ_BUILD)/$$name.log; exit 1; fi; \
	  tail -n 4 $(FUZZ_BUILD)/$$name.log; \
	done

bench: deps-bench
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DZAB_BENCH=ON -DZAB_BUILD_GUI=OFF \
	  -DZAB_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BENCH_BUILD) -j$(JOBS) --target zab_bench
	@$(BENCH_BUILD)/bin/zab_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

windows: deps-windows
	@cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake $(LINE_TABLES) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j$(JOBS)
	@cmake --build $(WINDOWS_BUILD) --target windows-zip

# The Wine prefix is made once, before the suites start side by side, and its server kept running
# through them (a server that quits between two tests while the next one connects fails that
# test); it is stopped at the end so that no Wine process outlives the run. The server that made
# the prefix is waited out first: while it is still there, `wineserver -p` cannot start the
# lasting one, and the suites would begin while it shuts down.
test-windows: windows
	@bash scripts/wine-run.sh $(WINDOWS_BUILD)/bin/zabc.exe --help >/dev/null
	@export WINEPREFIX=$(CURDIR)/$(WINDOWS_BUILD)/wine-prefix; wineserver -w; wineserver -p; \
	  cd $(WINDOWS_BUILD) && status=0; ctest --output-on-failure -j$(JOBS) || status=$$?; \
	  wineserver -k 2>/dev/null || true; \
	  exit $$status

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(WINDOWS_BUILD)
