# Set-up commands: `make run` starts Quorvane, `make test` runs every test.
# Both install the missing Debian packages first, then build incrementally.
# `make web` builds the web page into build-web/, `make serve-web` serves it on
# http://127.0.0.1:8000, `make test-web` tests it.

BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
JOBS ?= $(shell nproc)

.PHONY: all deps build run test test-sanitize bench package pictures clean \
	windows-deps windows test-windows web-deps web serve-web test-web bench-web

all: build

deps:
	@tools/install-packages

$(BUILD_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/ui/quorvane

test: build test-sanitize
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The engine's tests again, under AddressSanitizer and UndefinedBehaviorSanitizer;
# any undefined behaviour stops the run.
test-sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_SANITIZE=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BUILD_BENCHMARKS=ON \
	    -DQUORVANE_BUILD_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	build-bench/bench/duel_bench
	QT_QPA_PLATFORM=offscreen build-bench/bench/tform1_bench -minimumtotal 500
	QT_QPA_PLATFORM=offscreen build-bench/bench/journal_bench -minimumtotal 500

# The Debian package, built with Debian's hardening flags into build-package/.
package: deps
	tools/build-package build-package

# The Windows version, cross-built: build-windows/ gets quorvane-VERSION-win64.zip
# and quorvane-VERSION-win64-setup.exe. The first run also builds Qt for
# Windows into ~/.cache/quorvane (about half an hour on two cores).
windows-deps: deps
	@tools/install-packages tools/windows/debian-packages

windows: windows-deps
	tools/windows/build build-windows

# The Windows build's tests under Wine, and the zip and installer tried as a
# user would (needs the Linux build for its log checker).
test-windows: windows build
	tools/windows/test build-windows

# The web page: the engine compiled to WebAssembly (the build in build-wasm/)
# and the static site in build-web/, ready to copy to any static host.
web-deps: deps
	@tools/install-packages tools/web/debian-packages

web: web-deps
	tools/web/build build-wasm build-web

serve-web: web
	tools/web/serve build-web 8000

# The engine's tests under Node, then the page in headless Chromium (needs the
# Linux build, whose window the page is held against).
test-web: web build
	tools/web/test build-wasm build-web

# The page's size and speed against the Linux build's, and the odds in the
# three browser engines (not part of the tests).
BENCH_SEED ?= 20261215
bench-web: web bench
	/usr/bin/python3 bench/web_bench.py build-web
	/usr/bin/python3 bench/web_odds_bench.py build-web build-bench --seed $(BENCH_SEED)

# Redraws the overlays' pictures and the README's screenshot.
pictures: build
	QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/tools/make-help-picture ui/pictures/help.png
	QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/tools/make-about-picture data/about.jpg
	QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/tools/screenshot docs/screenshot.png

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) build-bench build-package build-windows build-wasm build-web
