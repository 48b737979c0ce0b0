# make run: install what is missing, build the launcher alone, start it.
# make test: install what is missing, build a test build, run every test.
# make package: the .deb of the launcher as users get it (build-run/).
# make demo: the test build's launcher against the tests' stand-in service.
.PHONY: deps run test build-run build-test package demo clean

deps:
	@scripts/install-deps

# Each build has a folder of its own, so neither rebuilds after the other:
# build-run/ is the launcher as users get it (no tests), build/ the test build.
build-run: deps
	@cmake --preset run >/dev/null
	@cmake --build --preset run

build-test: deps
	@cmake --preset default -DZOLVI_TEST_BUILD=ON >/dev/null
	@cmake --build --preset default

# Only the program and what it links and embeds; the files it installs with
# are built by build-run.
run: deps
	@cmake --preset run >/dev/null
	@cmake --build --preset run --target zolvi
	./build-run/zolvi

test: build-test
	ctest --preset default

package: build-run
	cd build-run && cpack

demo: build-test
	scripts/demo --build build

clean:
	rm -rf build build-run build-asan
