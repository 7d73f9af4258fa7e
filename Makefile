# Thin wrapper over CMake: `make run` and `make test` are all a fresh machine needs.
BUILD   ?= build
PREFIX  ?= $(CURDIR)/install
JOBS    ?= $(shell nproc)
# Tests run twice as many at a time as there are cores: most of them wait
# (on their analysis programs, on the disk's syncs, on a remote login) more
# than they compute.
TEST_JOBS ?= $(shell echo $$(( $$(nproc) * 2 )))
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Builds and installs into ./install, then runs the cantilever example with
# the installed programs in the fresh folder ./run/cantilever (emptied on
# every run).
RUN_DIR ?= $(CURDIR)/run/cantilever
run: build
	cmake --install $(BUILD) >$(BUILD)/install.log
	@echo "make run: installed into $(PREFIX)"
	@$(PREFIX)/share/morvanite/examples/cantilever/run-example $(RUN_DIR)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(TEST_JOBS)

bench:
	@scripts/install-deps --bench
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DMORV_BENCH=ON -DMORV_TESTS=OFF
	cmake --build $(BUILD)-bench -j $(JOBS)

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-bench $(PREFIX) $(CURDIR)/run
