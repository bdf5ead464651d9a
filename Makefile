# Zintok: the two set-up commands. `make run` builds and starts the game; `make test` builds and
# runs every test, once normally and once under AddressSanitizer and UndefinedBehaviorSanitizer.
.PHONY: run test deps build build-asan bench clean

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

clean:
	rm -rf build
