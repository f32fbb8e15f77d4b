# The two front-door commands: `make run` and `make test`.
.PHONY: run test deps native-test windows-build windows-test bench dist screenshot wine-paint-time wine-schedule-step-time clean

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

# The real Duskveil.exe under Wine and Xvfb, through the end-to-end harness.
E2E_ENV = E2E_WORK=$(CURDIR)/build/windows/tests/e2e/work E2E_EXE=$(CURDIR)/build/windows/Duskveil.exe \
	E2E_TOOLS=$(CURDIR)/build/windows/tests/e2e/tools

# docs/popup.png, the picture in the README.
screenshot: deps windows-build
	mkdir -p docs
	$(E2E_ENV) E2E_OUT=$(CURDIR)/docs/popup.png bash tests/e2e/e2e.sh tool screenshot

# Paint time of the main page under Wine at 96 and 144 dpi (median of 100).
wine-paint-time: deps windows-build
	$(E2E_ENV) bash tests/e2e/e2e.sh tool paint_time

# One schedule step with a retint of the cursors, timed in the real executable under Wine
# during a one-minute fade (waits up to 70 s for the fade to begin).
wine-schedule-step-time: deps windows-build
	$(E2E_ENV) E2E_TIMEOUT=170 bash tests/e2e/e2e.sh tool schedule_step_time

# The release a Windows user downloads: README.txt, LICENSE.txt and Duskveil.exe in
# one zip, byte-identical for one commit, with its SHA-256 beside it and printed.
dist: deps windows-build
	bash scripts/dist.sh build/windows build/dist

clean:
	rm -rf build
