# The two set-up commands: `make run` and `make test`. Both install what the
# project needs (Debian packages) and build into build/.
BUILD_DIR := build
JOBS ?= 2

ASAN_DIR := build-asan
FUZZ_DIR := build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: run test deps configure build clean format sanitize fuzz package package-check record-looks

run: build
	./$(BUILD_DIR)/lumivane

# ctest prints a skipped test's reason only to its log: show them.
CTEST := ctest --output-on-failure --no-tests=error --timeout 600 --parallel $(JOBS)
SHOW_SKIPS := grep -h '^SKIP:' Testing/Temporary/LastTest.log || true

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen $(CTEST); status=$$?; $(SHOW_SKIPS); exit $$status

deps:
	@bash scripts/setup-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

# The whole test suite again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer: any report fails it. Sanitized code runs
# several times slower, so Qt Test's guard against a hung test function
# (5 minutes) is widened; ctest's own limit per test still holds.
sanitize: deps
	@cmake --preset asan >/dev/null
	cmake --build $(ASAN_DIR) --parallel $(JOBS)
	cd $(ASAN_DIR) && QTEST_FUNCTION_TIMEOUT=900000 ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  $(CTEST); status=$$?; $(SHOW_SKIPS); exit $$status

# Bounded libFuzzer runs (clang) over the LV3 reader, the editor's documents,
# checks and font fitting, the table, route list and GTFS imports and the
# remote-control message
# parser, from the seed corpora kept in fuzz/; a crash, a hang or a leak
# fails them.
# One bounded run: $(call fuzz_run,TARGET,CORPUS) with seeds from fuzz/CORPUS.
fuzz_run = ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer \
	  $(FUZZ_DIR)/$(1) -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	  -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/ $(FUZZ_DIR)/$(1)_corpus fuzz/$(2)

fuzz: deps
	@cmake -S fuzz -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	cmake --build $(FUZZ_DIR) --parallel $(JOBS)
	rm -rf $(FUZZ_DIR)/*_corpus
	mkdir -p $(FUZZ_DIR)/lv3_fuzz_corpus $(FUZZ_DIR)/edit_fuzz_corpus \
	  $(FUZZ_DIR)/import_fuzz_corpus $(FUZZ_DIR)/remote_fuzz_corpus \
	  $(FUZZ_DIR)/routelist_fuzz_corpus $(FUZZ_DIR)/gtfs_fuzz_corpus
	$(call fuzz_run,lv3_fuzz,corpus)
	$(call fuzz_run,edit_fuzz,corpus)
	$(call fuzz_run,import_fuzz,import_corpus)
	$(call fuzz_run,remote_fuzz,remote_corpus)
	$(call fuzz_run,routelist_fuzz,routelist_corpus)
	$(call fuzz_run,gtfs_fuzz,gtfs_corpus)

# The Debian package, in build/.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# The package unpacked into a throw-away root and checked.
package-check: package
	bash tests/install/check-package.sh $(BUILD_DIR)

# The record of how the signs look (tests/app/looks), made afresh after a
# deliberate change to their drawing.
record-looks: build
	cd $(BUILD_DIR) && LUMIVANE_RECORD_LOOKS=$(CURDIR)/tests/app/looks QT_QPA_PLATFORM=offscreen \
	  tests/tst_looks

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i
