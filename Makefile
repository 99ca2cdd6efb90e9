# Thin wrapper over the CMake presets.
.PHONY: deps build run test asan bench clean

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset default
	cmake --build --preset default

run: build
	scripts/run-demo.sh

test: build
	ctest --preset default

asan: deps
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

bench: build
	for b in build/default/bench/bench_*; do $$b; done
	bench/idle_load.sh
	bench/memory_peak.sh

clean:
	rm -rf build
