# The everyday commands. Each installs what the machine lacks first (see
# scripts/setup.sh), then configures once and builds incrementally.
#   make          build the game (build/minehunt)
#   make run      build and start it; ARGS="10 10 20" passes arguments
#   make test     build with sanitizers and run every test
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all run test clean

all:
	@scripts/setup.sh run
	@test -f build/release/CMakeCache.txt || cmake --preset release
	@cmake --build --preset release -j $(JOBS)
	@ln -sf release/minehunt build/minehunt

run: all
	./build/minehunt $(ARGS)

test:
	@scripts/setup.sh test
	@test -f build/test/CMakeCache.txt || cmake --preset test
	@cmake --build --preset test -j $(JOBS)
	@ctest --preset test -j $(JOBS)

clean:
	rm -rf build
