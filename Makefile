# Thin wrapper over CMake: `make run` and `make test` are all a fresh machine needs.
BUILD   ?= build
PREFIX  ?= $(CURDIR)/install
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Builds and installs into ./install (the example study runs here once the
# task-running program exists).
run: build
	cmake --install $(BUILD)
	@m=$(BUILD)/install_manifest.txt; \
	  echo "make run: installed $$(sed 's|.*/||' $$m | sort | paste -sd' ') into $$(sed 's|/[^/]*$$||' $$m | sort -u | paste -sd' ')"

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench:
	@scripts/install-deps --bench
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DMORV_BENCH=ON -DMORV_TESTS=OFF
	cmake --build $(BUILD)-bench -j $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-bench $(PREFIX)
