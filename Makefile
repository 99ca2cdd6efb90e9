# Thin wrapper over the CMake presets.
.PHONY: deps build run test asan fuzz bench install deb clean

PREFIX ?= /usr/local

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

# Each fuzz target for FUZZ_SECONDS (make fuzz FUZZ_SECONDS=3600 for longer runs).
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	for b in build/fuzz/fuzz/fuzz_*; do sh fuzz/run.sh $${b##*/fuzz_} $(FUZZ_SECONDS) || exit 1; done

bench: build
	for b in build/default/bench/bench_*; do $$b; done
	bench/idle_load.sh
	bench/memory_peak.sh

# PREFIX (default /usr/local) and DESTDIR as usual: make install DESTDIR=/tmp/stage PREFIX=/usr
install: build
	DESTDIR="$(DESTDIR)" cmake --install build/default --prefix "$(PREFIX)"

# The Debian package qziota_VERSION_ARCH.deb, in build/default.
deb: build
	cd build/default && cpack -G DEB

clean:
	rm -rf build
