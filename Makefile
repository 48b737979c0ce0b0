# make run: install what is missing, build, start the launcher.
# make test: install what is missing, build a test build, run every test.
.PHONY: deps run test build-run build-test clean

deps:
	@scripts/install-deps

build-run: deps
	@cmake --preset default -DZOLVI_TEST_BUILD=OFF >/dev/null
	@cmake --build --preset default

build-test: deps
	@cmake --preset default -DZOLVI_TEST_BUILD=ON >/dev/null
	@cmake --build --preset default

run: build-run
	./build/zolvi

test: build-test
	ctest --preset default

clean:
	rm -rf build build-asan
