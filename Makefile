# korvel: the two set-up-and-go commands are `make demo` and `make test`.
#
#   make setup   install what a fresh machine lacks (idempotent)
#   make build   configure and build toolkit, tests and the _korvel module in build/
#   make test    every test: the toolkit's GoogleTest suite (ctest), pytest, a short fuzz pass
#   make fuzz    build the libFuzzer targets in build-fuzz/ (over build/'s toolkit library)
#                and run each FUZZ_SECONDS seconds
#   make demo    run the demo application
#   make stubs   copy the type stubs the build made over their references in tests/stubs/
#   make bench   install the compared systems, run the benchmarks, write
#                bench/results/latest.md (not part of make test)
#   make sanitize  build in build-asan/ (ASan+UBSan) and build-tsan/ (TSan) and run the tests
#                under them: GoogleTest and pytest's unit, server, browser and stress suites
#                under ASan+UBSan, GoogleTest under TSan; fails on any report (not part of
#                make test; slow: the choices are in scripts/sanitize.sh)

SHELL := /bin/bash
ROOT := $(CURDIR)
BUILD := $(ROOT)/build
VENV := $(ROOT)/.venv
PY := $(VENV)/bin/python
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

# ccache: hash paths relative to the source tree so that a fresh clone in
# another folder reuses the same cache entries.
export CCACHE_BASEDIR := $(ROOT)
export CCACHE_NOHASHDIR := true
export CCACHE_SLOPPINESS := include_file_mtime,include_file_ctime,time_macros

export PYTHONPATH := $(BUILD):$(ROOT)/python

.PHONY: setup configure build test test-toolkit test-python test-fuzz fuzz demo bench sanitize stubs clean

setup:
	@bash scripts/setup.sh

$(BUILD)/build.ninja: CMakeLists.txt | setup
	@PATH="$(VENV)/bin:$$PATH" cmake -S . -B $(BUILD) -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DPython_EXECUTABLE=$(PY)

configure: $(BUILD)/build.ninja

build: setup configure
	@PATH="$(VENV)/bin:$$PATH" cmake --build $(BUILD) -j $(JOBS)

test-toolkit: build
	@PATH="$(VENV)/bin:$$PATH" ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# In two phases sized to the cores: the wheel and the stress suite, then the browser suite in
# one lane per two cores (scripts/test-python.sh).
test-python: build
	@bash scripts/test-python.sh $(PY)

test-fuzz: build
	@bash scripts/fuzz.sh 5

test: test-toolkit test-python test-fuzz

fuzz: build
	@bash scripts/fuzz.sh $(FUZZ_SECONDS)

demo: build
	@$(PY) examples/demo.py

bench: build
	@bash bench/setup_peers.sh
	@$(PY) bench/run.py $(BENCH_ARGS)

sanitize: setup
	@bash scripts/sanitize.sh

# build/_korvel/__init__.pyi is the reference _korvel.pyi.ref, build/_korvel/Http.pyi the
# reference _korvel.Http.pyi.ref, and so on for every submodule.
stubs: build
	@for stub in $(BUILD)/_korvel/*.pyi; do \
	  name=$$(basename $$stub .pyi); \
	  if [ $$name = __init__ ]; then ref=_korvel; else ref=_korvel.$$name; fi; \
	  echo "cp $$stub tests/stubs/$$ref.pyi.ref"; cp $$stub tests/stubs/$$ref.pyi.ref; done

clean:
	rm -rf $(BUILD)
