# Two commands do all the set-up on a fresh Debian machine:
#   make run   installs what is missing, builds and opens the editor
#   make test  installs what is missing, builds and runs every test
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all bootstrap configure build run test package translations bench fuzz format format-check clean

all: build

bootstrap:
	@./scripts/bootstrap

configure: bootstrap
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@./$(BUILD_DIR)/app/versetta $(ARGS)

test: build
	@ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The Debian package of the build: $(BUILD_DIR)/versetta_<version>_<arch>.deb.
package: build
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target package

# Brings every new or changed text of the sources into translations/versetta_en.ts (Qt
# Linguist's lupdate); translate what it marks unfinished, with Linguist or in the file.
translations: configure
	@cmake --build $(BUILD_DIR) --target update_translations

bench: build
	@./scripts/run_benchmarks $(BUILD_DIR)

# Seeds, builds and runs every fuzz target for FUZZ_SECONDS (30 unless given), one at a time;
# fails when any of them finds a crash. Crashing inputs land in fuzz/artifacts/<target>/.
fuzz: bootstrap
	@./scripts/fuzz_seeds
	@cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@failed=""; \
	for target in tag_rewrite tag_caret lyrics_file mp3_info lyrics_timing_index enhanced_lrc; do \
	  echo "fuzz: $$target for $(or $(FUZZ_SECONDS),30) s"; \
	  mkdir -p fuzz/artifacts/$$target; \
	  ./build-fuzz/$${target}_fuzzer -max_total_time=$(or $(FUZZ_SECONDS),30) -timeout=10 \
	    -print_final_stats=1 -artifact_prefix=fuzz/artifacts/$$target/ \
	    fuzz/corpus/$$target 2>fuzz/artifacts/$$target/log.txt \
	    || { tail -n 40 fuzz/artifacts/$$target/log.txt; failed="$$failed $$target"; }; \
	  grep -E '^stat::number_of_executed_units' fuzz/artifacts/$$target/log.txt || true; \
	done; \
	if [ -n "$$failed" ]; then echo "fuzz: crashes in$$failed"; exit 1; fi

# Every C++ source the project tracks, in the project's .clang-format style.
SOURCES = $(shell git ls-files '*.cpp' '*.h')

format: bootstrap
	@clang-format -i $(SOURCES)

# Fails on the first file that is not formatted, naming the lines.
format-check: bootstrap
	@clang-format --dry-run -Werror $(SOURCES)

clean:
	@rm -rf $(BUILD_DIR) build-asan build-fuzz
