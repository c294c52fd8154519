# Set-up commands: `make run` starts Quorvane, `make test` runs every test.
# Both install the missing Debian packages first, then build incrementally.

BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
JOBS ?= $(shell nproc)

.PHONY: all deps build run test test-sanitize bench package pictures clean \
	windows-deps windows test-windows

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

# The Debian package, built with Debian's hardening flags into build-package/.
package: deps
	tools/build-package build-package

# The Windows version, cross-built: build-windows/ gets quorvane-VERSION-win64.zip
# and quorvane-VERSION-win64-setup.exe. The first run also builds Qt for
# Windows into ~/.cache/quorvane (about a quarter of an hour on two cores).
windows-deps: deps
	@tools/install-packages tools/windows/debian-packages

windows: windows-deps
	tools/windows/build build-windows

# The Windows build's tests under Wine, and the zip and installer tried as a
# user would (needs the Linux build for its log checker).
test-windows: windows build
	tools/windows/test build-windows

# Redraws the overlays' pictures and the README's screenshot.
pictures: build
	QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/tools/make-help-picture ui/pictures/help.png
	QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/tools/make-about-picture ui/pictures/about.jpg
	QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/tools/screenshot docs/screenshot.png

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) build-bench build-package build-windows
