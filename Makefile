# make run   - install what is missing, build, start the client on the embedded database
# make test  - install what is missing, build, run the whole test suite
# make build - build the programs into build/bin/
# make demo  - build, make build/demo-data once (a demo business), start the client on it
# make demo-reset - make build/demo-data afresh, then as make demo
# make fuzz  - build the libFuzzer programs with clang into build-fuzz/bin/ (see fuzz/README.md)
BUILD    ?= build
TYPE     ?= Release
JOBS     ?= $(shell nproc)
CMAKE_ARGS ?=
# Let ccache share its cache between clones of the project (CI builds a fresh clone).
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: all deps configure build test run demo demo-reset bench fuzz clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS) --target jxc-programs

test: configure
	@cmake --build $(BUILD) -j $(JOBS)
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	@$(BUILD)/bin/jxc

# The demo books live beside (never instead of) the user's own data folder.
demo: build
	@./scripts/demo-data.sh $(BUILD)
	@$(BUILD)/bin/jxc --data-folder $(BUILD)/demo-data

demo-reset: build
	@./scripts/demo-data.sh $(BUILD) --reset
	@$(BUILD)/bin/jxc --data-folder $(BUILD)/demo-data

bench: deps
	@cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DJXC_BUILD_TESTS=OFF -DJXC_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)

# The fuzzers need clang and its runtime (clang, libclang-rt-14-dev); not part of `make test`.
FUZZ_FLAGS := -g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined -fsanitize=fuzzer-no-link
fuzz: deps
	@cmake -S . -B $(BUILD)-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJXC_BUILD_TESTS=OFF -DJXC_BUILD_GUI=OFF \
		-DJXC_BUILD_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzz_jet fuzz_wire

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz
