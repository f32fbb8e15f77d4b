# The two front-door commands: `make run` and `make test`.
.PHONY: run test deps native-test windows-build windows-test bench clean

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

deps:
	@bash scripts/install-deps.sh

run: deps windows-build
	bash scripts/run-wine.sh

test: deps native-test windows-test

native-test:
	cmake --preset native
	cmake --build --preset native -j $(JOBS)
	ctest --preset native -j $(JOBS)

windows-build:
	cmake --preset windows
	cmake --build --preset windows -j $(JOBS)

windows-test: windows-build
	ctest --preset windows

bench: deps
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS) --target duskveil_bench
	build/bench/bench/duskveil_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

clean:
	rm -rf build
