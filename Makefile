# make run: install what is missing, build, start the launcher.
# make test: install what is missing, build a test build, run every test.
.PHONY: deps run test build-run build-test clean

deps:
	@scripts/install-deps

# Each build has a folder of its own, so neither rebuilds after the other:
# build-run/ is the launcher as users get it, build/ the test build.
build-run: deps
	@cmake --preset run >/dev/null
	@cmake --build --preset run

build-test: deps
	@cmake --preset default -DZOLVI_TEST_BUILD=ON >/dev/null
	@cmake --build --preset default

run: build-run
	./build-run/zolvi

test: build-test
	ctest --preset default

clean:
	rm -rf build build-run build-asan
