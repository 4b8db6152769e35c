# The everyday commands. Each installs what the machine lacks first (see
# scripts/setup.sh), then configures once and builds incrementally.
#   make           build the game (build/minehunt)
#   make run       build and start it; ARGS="10 10 20" passes arguments
#   make test      build with sanitizers, build everything the tests play
#                  (the release games, the exe, the page, the .deb), then
#                  run every test
#   make test-fast build with sanitizers and run the tests labelled fast:
#                  no display, nothing else built, seconds
#   make bench     release build, then the performance table
#   make fuzz      the fuzz targets, a few minutes each (FUZZ_SECONDS)
#   make web       the browser build in build/web; make serve serves it on
#                  127.0.0.1:PORT (8000), compressed
#   make package   the .deb; make install PREFIX=... installs
#   make windows   build/windows/minehunt.exe, its zip and its installer
#                  (.msi), cross-compiled with MinGW-w64 and packed with wixl
#                  (the icon is drawn by the release build)
# Every build is a preset of CMakePresets.json, configured again when the
# presets change. The builds of one command run side by side, sharing JOBS
# job slots.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
PORT ?= 8000
BUILDS = $(MAKE) --no-print-directory -j$(JOBS)

.PHONY: all run test test-fast bench fuzz web serve package install windows clean

all:
	@scripts/setup.sh run
	@$(BUILDS) release-build
	@ln -sf release/minehunt build/minehunt

run: all
	./build/minehunt $(ARGS)

test:
	@scripts/setup.sh test
	@$(BUILDS) test-build test-artifacts
	@ctest --preset test -j $(JOBS)

test-fast:
	@scripts/setup.sh test
	@$(BUILDS) test-build
	@ctest --preset fast -j $(JOBS)

bench:
	@scripts/setup.sh bench
	@$(BUILDS) web-build
	@scripts/bench.sh

fuzz:
	@scripts/setup.sh fuzz
	@scripts/fuzz.sh

web:
	@scripts/setup.sh web
	@$(BUILDS) web-build

serve: web
	@scripts/serve.py build/web $(PORT)

package:
	@scripts/setup.sh package
	@$(BUILDS) package-build

windows:
	@scripts/setup.sh windows
	@$(BUILDS) windows-build

install: all
	@cmake --install build/release --prefix "$(PREFIX)"

clean:
	rm -rf build

# ---- The builds, each from its preset; the commands above run them. -------
# A recipe marked + shares the job slots with the build it starts.
.PHONY: release-build test-build web-build package-build windows-build
.PHONY: test-artifacts test-node-modules test-wine-prefix windows-test-tools

# A build folder is configured from its preset the first time and whenever
# the presets change (preset.stamp is touched once it was).
build/release/preset.stamp build/test/preset.stamp: CMakePresets.json
	@cmake --preset $(word 2,$(subst /, ,$@))
	@touch $@
# The exe's build reads the release build's icon file when it is configured.
build/windows/preset.stamp: CMakePresets.json | release-build
	@cmake --preset windows
	@touch $@
build/web-build/preset.stamp: CMakePresets.json
	@emcmake cmake --preset web
	@touch $@

release-build: build/release/preset.stamp
	+@cmake --build --preset release

test-build: build/test/preset.stamp
	+@cmake --build --preset test

# The page's icons are drawn by the release build's icon tool, the exe's icon
# file by the release build itself.
web-build: build/web-build/preset.stamp release-build
	+@cmake --build --preset web

windows-build: build/windows/preset.stamp release-build
	+@cmake --build --preset windows

# scripts/package.sh configures its own preset (Debian's flags are read then).
package-build:
	+@scripts/package.sh $(PACKAGE_OPTIONS)

# What the tests play besides the test build. An artifact whose tools are
# missing is left out here, and its tests say what is missing; setup.sh test
# installs every tool on Debian.
have = $(shell command -v $(1) >/dev/null 2>&1 && echo yes)
missing = $(info make test: $(1) is missing, so it skips $(2) (the tests that need it say so))
TEST_ARTIFACTS = release-build
ifneq ($(call have,x86_64-w64-mingw32-g++-posix),)
TEST_ARTIFACTS += windows-build windows-test-tools
else
$(if $(filter test-artifacts,$(MAKECMDGOALS)),$(call missing,x86_64-w64-mingw32-g++-posix,building the exe))
endif
ifneq ($(call have,emcmake),)
TEST_ARTIFACTS += web-build
else
$(if $(filter test-artifacts,$(MAKECMDGOALS)),$(call missing,emcmake,building the page))
endif
ifneq ($(call have,npm),)
TEST_ARTIFACTS += test-node-modules
else
$(if $(filter test-artifacts,$(MAKECMDGOALS)),$(call missing,npm,installing the browser test's node modules))
endif
ifneq ($(and $(call have,dpkg-buildflags),$(call have,cpack),$(call have,dpkg-shlibdeps)),)
TEST_ARTIFACTS += package-build
else
$(if $(filter test-artifacts,$(MAKECMDGOALS)),$(call missing,dpkg-buildflags or dpkg-shlibdeps,building the .deb))
endif
ifneq ($(and $(call have,wine),$(call have,wineserver)),)
TEST_ARTIFACTS += test-wine-prefix
else
$(if $(filter test-artifacts,$(MAKECMDGOALS)),$(call missing,wine,making the Wine prefix))
endif

# The tests check the package with lintian themselves.
test-artifacts: PACKAGE_OPTIONS = --no-lintian
test-artifacts: $(TEST_ARTIFACTS)

# The Windows program the exe's tests post clicks with (tests/win32), from
# the exe's own build.
windows-test-tools: windows-build
	+@cmake --build --preset windows --target post_clicks

# playwright-core and puppeteer-core (pinned in tests/web/package-lock.json)
# for the browser tests.
test-node-modules:
	@tests/web/prepare.sh build/web-test

# The Wine prefix the Windows tests share, made once (its first start is slow).
test-wine-prefix:
	@scripts/wine_prefix.sh build/wine-prefix
