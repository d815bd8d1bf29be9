# The two commands of the README: `make run` and `make test`. Both install what is missing
# first. Arguments for the application go through ARGS="...".
JOBS ?= $(shell nproc)
BUILD ?= build
BUILD_ASAN ?= build-asan
BUILD_FUZZ ?= build-fuzz
BUILD_TSAN ?= build-tsan
TSAN_TESTS ?= StoreThreads*:ExpiringCache*:Atomic*:RenamingRuleTest.Threads*:FolderSize*:Background*:Analytics*
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
FUZZ_CXX ?= clang++-16
FUZZ_SYMBOLIZER ?= /usr/lib/llvm-16/bin/llvm-symbolizer
ARGS ?=
# WERROR=ON (CI sets it) makes warnings errors, also in a tree configured before without it.
WERROR ?= $(if $(filter true,$(CI)),ON,)
FORMAT_FILES = find src tests bench fuzz -name '*.cpp' -o -name '*.h'

# Sets the warnings-as-errors choice of an existing tree when WERROR is given.
# CMake 3.25's Ninja rules do not know that AUTOUIC rewrites ui_*.h headers, so an object whose
# .ui file changed is rebuilt only by the next run; the second run is a no-op otherwise.
define build_tree
	cmake --build $(1) -j $(JOBS) $(2)
	cmake --build $(1) -j $(JOBS) $(2)
endef

define apply_werror
	$(if $(WERROR),@cmake -S . -B $(1) -DTARNWELL_WERROR=$(WERROR) > /dev/null)
endef

.PHONY: all deps build run test test-sanitize test-tsan bench fuzz fuzz-configure format \
	format-check clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	$(call apply_werror,$(BUILD))
	$(call build_tree,$(BUILD))

run: build
	$(BUILD)/src/tarnwell $(ARGS)

test: build
	cd $(BUILD) && xvfb-run -a -s "-screen 0 1280x1024x24" \
		ctest -j $(JOBS) --output-on-failure

$(BUILD_ASAN)/build.ninja: | deps
	cmake -S . -B $(BUILD_ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARNWELL_SANITIZE=ON \
		-DTARNWELL_BENCH=OFF $(CMAKE_FLAGS)

# The sanitizer options (leak checking with tests/lsan.supp) are in each test's environment,
# set in tests/CMakeLists.txt, so a test run by hand from ctest gets them too. Tests take
# longer under the sanitizers: 600 s each, also in a tree configured before.
test-sanitize: deps $(BUILD_ASAN)/build.ninja
	@cmake -S . -B $(BUILD_ASAN) -DTARNWELL_TEST_TIMEOUT=600 \
		$(if $(WERROR),-DTARNWELL_WERROR=$(WERROR)) > /dev/null
	$(call build_tree,$(BUILD_ASAN))
	cd $(BUILD_ASAN) && xvfb-run -a -s "-screen 0 1280x1024x24" \
		ctest -j $(JOBS) --output-on-failure

# A manual run, not part of CI: the tests that cross threads, under ThreadSanitizer.
$(BUILD_TSAN)/build.ninja: | deps
	cmake -S . -B $(BUILD_TSAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARNWELL_TSAN=ON \
		-DTARNWELL_BENCH=OFF $(CMAKE_FLAGS)

test-tsan: deps $(BUILD_TSAN)/build.ninja
	$(call build_tree,$(BUILD_TSAN),--target tarnwell_core_tests)
	QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
		$(BUILD_TSAN)/tests/tarnwell_core_tests --gtest_filter='$(TSAN_TESTS)'

bench: build
	@echo "benchmarks and harnesses are in $(BUILD)/bench"

# Clang 14 cannot compile GCC 12's std::source_location; Debian 12's clang 16 can. The tree
# is configured on every run, so one made with another compiler is set up again.
fuzz-configure: deps
	cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_COMPILER=$(FUZZ_CXX) \
		-DTARNWELL_FUZZ=ON -DTARNWELL_TESTS=OFF -DTARNWELL_BENCH=OFF > /dev/null

# FUZZ_TARGETS picks programs by name (e.g. FUZZ_TARGETS=resourcefork_fuzz); by default all
# run, one after another. fuzz/<name>.options holds a target's own options (a larger
# -max_len). Findings land in $(BUILD_FUZZ)/<target>-crash-*.
fuzz: fuzz-configure
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target fuzzers
	@set -e; for t in $(if $(FUZZ_TARGETS),$(addprefix $(BUILD_FUZZ)/fuzz/,$(FUZZ_TARGETS)),$(BUILD_FUZZ)/fuzz/*_fuzz); do \
		name=$$(basename $$t); corpus=$(BUILD_FUZZ)/corpus/$$name; mkdir -p $$corpus; \
		seeds=fuzz/seeds/$${name%_fuzz}; dict=fuzz/$${name%_fuzz}.dict; \
		options=fuzz/$${name%_fuzz}.options; \
		echo "== $$name for $(FUZZ_SECONDS) s"; \
		ASAN_SYMBOLIZER_PATH=$(FUZZ_SYMBOLIZER) $$t $$corpus $$( [ -d $$seeds ] && echo $$seeds ) \
			$$( [ -f $$dict ] && echo -dict=$$dict ) $$( [ -f $$options ] && cat $$options ) \
			-max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(BUILD_FUZZ)/$$name- -print_final_stats=1; \
	done

format:
	$(FORMAT_FILES) | xargs clang-format -i

# Fails, naming the files and lines, where the tree is not as `make format` leaves it.
format-check: deps
	$(FORMAT_FILES) | xargs clang-format --dry-run --Werror

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ) $(BUILD_TSAN)
