# Zintok: `make run` builds and starts the game; `make test` builds and runs every test, once
# normally and once under AddressSanitizer and UndefinedBehaviorSanitizer. On a fresh machine,
# ./make.sh installs what is missing (make included) and then runs make.
.PHONY: run test deps build build-asan bench bench-startup install uninstall clean

# Where `make install` puts the game: a folder the player owns, so saving new words works.
PREFIX ?= $(HOME)/.local

deps:
	@scripts/install-deps

build: deps
	cmake --preset dev
	cmake --build --preset dev

build-asan: deps
	cmake --preset asan
	cmake --build --preset asan

run: build
	./build/dev/bin/zintok

test: build build-asan
	ctest --preset dev
	ctest --preset asan

bench: build
	./build/dev/bench/zintok_bench

# Start-up time and memory of the real game against a minimal Qt dialog, and its idle CPU.
bench-startup: build
	python3 bench/startup.py build/dev

install: build
	cmake --install build/dev --prefix "$(PREFIX)" --strip

uninstall:
	cmake -DPREFIX="$(PREFIX)" -P packaging/uninstall.cmake

# The Debian package, built from a copy of the tree, in build/deb.
.PHONY: deb
deb:
	packaging/build-deb

clean:
	rm -rf build
