# make run  - install what is missing, build, start the window
# make test - install what is missing, build, run every suite
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifdef CI
CMAKE_FLAGS += -DZAB_WERROR=ON
endif

.PHONY: all deps configure build test run clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

run: build
	@if [ -x $(BUILD)/bin/ZabCompiler ]; then $(BUILD)/bin/ZabCompiler; else $(BUILD)/bin/zabc --help; fi

clean:
	@rm -rf $(BUILD)
