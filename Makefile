# Front door for people: the README's two set-up commands are `make run` and
# `make test`. Both install the Debian packages first (idempotent).
JOBS ?= $(shell nproc)

.PHONY: deps build run test bench coverage tsan-network clean

deps:
	bash scripts/install-deps

# The program and the sample install root only: the benchmarks are built by
# make bench (69 programs of about 75 MB each).
build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target tarvon sample_install

run: build
	bash scripts/run-sample

# The pages first: a map or folder page that names what no longer exists
# fails the run before the build starts.
test: deps
	python3 scripts/check-pages
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS) || { bash scripts/test-failure-digest; exit 1; }

# Every benchmark, then one table of their figures against their targets;
# fails when a benchmark errors or reports nothing (BENCH_CPUS=10,11 pins
# each program to those processors).
bench: build
	cmake --build --preset release -j $(JOBS)
	python3 scripts/bench-table build/release/bench $(if $(BENCH_CPUS),--cpus $(BENCH_CPUS))

# The share of the product the sample play reaches (SCENARIO=DIR plays the
# cucumber.lua in DIR instead).
coverage: deps
	JOBS=$(JOBS) SCENARIO=$(SCENARIO) bash scripts/coverage

# The session layer's and the online lobby's tests once more under
# ThreadSanitizer: the tsan preset (build/tsan) compiles only them and what
# they link (cmake/TsanNetwork.cmake). The lobby tests take the lobby's
# fixed ports (5222, 3478): .ci/run runs this after make test.
tsan-network: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan

clean:
	rm -rf build
