# The two set-up commands: `make run` and `make test`. Both install what the
# project needs (Debian packages) and build into build/.
BUILD_DIR := build
JOBS ?= 2

.PHONY: run test deps configure build clean format

run: build
	./$(BUILD_DIR)/lumivane

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel $(JOBS)

deps:
	@bash scripts/setup-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

clean:
	rm -rf $(BUILD_DIR)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i
