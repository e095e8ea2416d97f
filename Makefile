BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DWARNINGS_AS_ERRORS=ON
endif

.PHONY: deps configure build run test test-asan fuzz format clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/src/app/gestione-ordini $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The program and its tests under AddressSanitizer and UndefinedBehaviorSanitizer, in their own
# build: any finding fails its test. Leaks of outside libraries only are suppressed
# (scripts/lsan.supp). ASAN_SUITE=logic builds and runs the logic tests alone.
ASAN_BUILD ?= build-asan
ASAN_SUITE ?= all
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ifeq ($(ASAN_SUITE),logic)
ASAN_TARGET = --target tests_logic
ASAN_TESTS = -L logic
endif
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) \
		-DGO_SANITIZERS=address,undefined
	cmake --build $(ASAN_BUILD) -j $(JOBS) $(ASAN_TARGET)
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS) --timeout 1200 $(ASAN_TESTS)

# The fuzz targets (clang, libFuzzer, ASan, UBSan) in their own build, and their CTest pass:
# FUZZ_RUNS executions of each target (fuzz/run-all runs any count by hand).
FUZZ_BUILD ?= build-fuzz
FUZZ_RUNS ?= 20000
fuzz:
	bash scripts/install-deps.sh clang libclang-rt-14-dev libfuzzer-14-dev
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DGO_FUZZ=ON -DGO_FUZZ_RUNS=$(FUZZ_RUNS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	cd $(FUZZ_BUILD) && ctest --output-on-failure -V

format:
	bash scripts/install-deps.sh clang-format
	$(MAKE) configure
	cmake --build $(BUILD) --target format

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(ASAN_BUILD)
