# The suite's commands: make run, make test, make bench, make fuzz.
BUILD      ?= build
BENCHBUILD ?= build-bench
FUZZBUILD  ?= build-fuzz
PKGBUILD   ?= build-package
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 30
CMAKE_FLAGS ?=

.PHONY: all deps configure build test run bench fuzz asan package clean format check-format

all: build

deps:
	@scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMO_WERROR=ON $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	mkdir -p $(BUILD)/testtmp
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

run: build
	@scripts/run $(BUILD)

bench: deps
	cmake -S . -B $(BENCHBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELMO_TESTS=OFF -DKELMO_BENCH=ON \
	    -DKELMO_MODULES="menu;gui;netware;editor;terminal;mailnotify;tools"
	cmake --build $(BENCHBUILD) -j $(JOBS)
	@scripts/run-benchmarks $(BENCHBUILD)

fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZBUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMO_FUZZ=ON \
	    -DKELMO_TESTS=OFF -DKELMO_BENCH=OFF \
	    -DKELMO_MODULES="menu;gui;netware;terminal;config;tools;install;mailnotify;editor;plugins"
	cmake --build $(FUZZBUILD) -j $(JOBS) --target kelmo_fuzzers
	@scripts/run-fuzzers $(FUZZBUILD) $(FUZZ_SECONDS)

# Tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELMO_WERROR=ON -DKELMO_SANITIZE=ON -DKELMO_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	cd build-asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

# The Debian package (CPack): a release build of every module for the /usr prefix, without tests, with
# Debian's hardening flags (dpkg-buildflags). When lintian is installed it checks the package, pedantic
# findings and information included, and prints its findings; an error, a warning or a pedantic finding fails
# the target.
package: deps
	DEB_BUILD_MAINT_OPTIONS=hardening=+all; export DEB_BUILD_MAINT_OPTIONS; \
	CXXFLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	cmake -S . -B $(PKGBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	    -DKELMO_TESTS=OFF -DKELMO_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(PKGBUILD) -j $(JOBS)
	rm -f $(PKGBUILD)/kelmo_*.deb
	cd $(PKGBUILD) && cpack -G DEB
	@ls -1 $(PKGBUILD)/kelmo_*.deb
	@if command -v lintian >/dev/null 2>&1; then \
	    echo "lintian $$(ls $(PKGBUILD)/kelmo_*.deb):"; \
	    lintian --info --display-info --pedantic --fail-on error,warning,pedantic $(PKGBUILD)/kelmo_*.deb && \
	        echo "lintian: no errors, warnings or pedantic findings"; \
	else \
	    echo "lintian is not installed: the package was not checked"; \
	fi

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

check-format: deps
	@scripts/check-format

clean:
	rm -rf $(BUILD) $(BENCHBUILD) $(FUZZBUILD) $(PKGBUILD) build-asan
