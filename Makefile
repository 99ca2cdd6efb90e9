# Thin wrapper over the CMake presets.
.PHONY: deps build run test asan bench install deb clean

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
