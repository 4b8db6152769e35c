# The everyday commands. Each installs what the machine lacks first (see
# scripts/setup.sh), then configures once and builds incrementally.
#   make          build the game (build/minehunt)
#   make run      build and start it; ARGS="10 10 20" passes arguments
#   make test     build with sanitizers and run every test
#   make bench    release build, then the performance table
#   make fuzz     the fuzz targets, a few minutes each (FUZZ_SECONDS)
#   make web      the browser build in build/web; make serve serves it on
#                 127.0.0.1:PORT (8000)
#   make package  the .deb; make install PREFIX=... installs
#   make windows  build/windows/minehunt.exe, its zip and its installer
#                 (.msi), cross-compiled with MinGW-w64 and packed with wixl
#                 (the icon is drawn by the native build)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
PORT ?= 8000

.PHONY: all run test bench fuzz web serve package install windows clean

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

bench:
	@scripts/setup.sh bench
	@scripts/bench.sh

fuzz:
	@scripts/setup.sh fuzz
	@scripts/fuzz.sh

web:
	@scripts/setup.sh web
	@test -f build/web-build/CMakeCache.txt || emcmake cmake --preset web
	@cmake --build --preset web -j $(JOBS)

serve: web
	@echo "serving minehunt at http://127.0.0.1:$(PORT)/ (Ctrl+C stops)"
	@python3 -m http.server --bind 127.0.0.1 --directory build/web $(PORT)

package:
	@scripts/setup.sh package
	@scripts/package.sh

windows:
	@scripts/setup.sh windows
	@test -f build/release/CMakeCache.txt || cmake --preset release
	@cmake --build --preset release -j $(JOBS) --target minehunt_windows_icon
	@test -f build/windows/CMakeCache.txt || cmake --preset windows
	@cmake --build --preset windows -j $(JOBS)

install: all
	@cmake --install build/release --prefix "$(PREFIX)"

clean:
	rm -rf build
