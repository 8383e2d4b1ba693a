# The two everyday commands: `make run` builds the program and its viewer and starts the program
# in this terminal, `make test` builds everything and passes every test. Both install what the
# build and the tests need first (tools/install-dependencies); a packager building with CMake
# alone needs none of it.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
# Our own builds stop at any warning.
CMAKE_FLAGS ?= -DZEM_WERROR=ON

.PHONY: all run test test-quick test-terminals terminal-dependencies test-servers server-dependencies bench-servers sanitize fuzz fuzz-long install dependencies clean bench format check-format

all: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

dependencies:
	@tools/install-dependencies

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

# Only what it runs: the program and its viewer, not the tests (`make test` builds those).
run: dependencies
	@$(MAKE) --no-print-directory $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target zemapp zemview
	./$(BUILD)/zemapp

# ctest, then each skipped test with its reason, which ctest does not print; ctest's status stands.
run_tests = status=0; ctest --test-dir $(1) --output-on-failure -j $(JOBS) --output-junit $(abspath $(1))/Testing/results.xml $(2) || status=$$?; tools/skip-reasons $(1)/Testing/results.xml; exit $$status

test: dependencies
	@$(MAKE) --no-print-directory all
	$(call run_tests,$(BUILD))

# Everything but the tests that run the real program for a whole run (about 15 s each).
test-quick: all
	$(call run_tests,$(BUILD),-LE slow)

# The program in real X terminals under Xvfb, keys pressed as X events, each check for each
# terminal in a table at the end (docs/terminals.md). One terminal or one check, or terminals
# beyond the six (kitty, alacritty, mlterm, zutty, qterminal, lxterminal, tmux-in-xterm,
# screen-in-xterm, eterm, terminology):
#   make test-terminals TERMINALS=xterm CHECKS="fade palette"
# It runs twice: on the terminal itself, then with a 56 kbit/s line between the terminal and the
# program (tests/terminals/slow_line), where the program paces its frames as over a slow link.
TERMINALS ?=
CHECKS ?=
terminal-dependencies:
	@tools/install-terminal-dependencies $(TERMINALS)

test-terminals: dependencies terminal-dependencies
	@$(MAKE) --no-print-directory all
	tests/terminals/run-tier --build $(BUILD) --terminals "$(TERMINALS)" --checks "$(CHECKS)"
	tests/terminals/run-tier --build $(BUILD) --terminals "$(TERMINALS)" --checks "$(CHECKS)" --line 7000

# The program behind real servers: a private SSH server and telnetd on 127.0.0.1, configured from
# docs/hosting.md, applicants typing whole applications through ssh -tt and telnet, every file in
# the spool checked. One case or a few: make test-servers SERVER_CASES="ssh-keys killed"
SERVER_CASES ?=
server-dependencies:
	@tools/install-server-dependencies

test-servers: dependencies server-dependencies
	@$(MAKE) --no-print-directory all
	tests/servers/run-tier --build $(BUILD) --cases "$(SERVER_CASES)"

# The whole test suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: dependencies
	cmake -S . -B $(BUILD)-sanitize -DZEM_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD)-sanitize -j $(JOBS)
	$(call run_tests,$(BUILD)-sanitize)

# Each fuzz target for a short while (CI), or for ten minutes each (fuzz-long).
FUZZ_SECONDS ?= 30
fuzz: dependencies
	tools/run-fuzzers $(FUZZ_SECONDS)

fuzz-long: dependencies
	tools/run-fuzzers 600

# Release build, then the benchmarks: the headless run and the program in a pseudo-terminal
# beside its peer, five runs each (docs/performance.md).
bench: dependencies
	bench/run-benchmarks

# A session's memory and processor, sessions at once with every file right, and the time from
# connect to the title, behind the real servers (docs/performance.md).
bench-servers: dependencies server-dependencies
	@$(MAKE) --no-print-directory all
	bench/servers/measure-sessions --build $(BUILD)

install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

# Applies .clang-format to every C++ file; check-format (run by CI) fails where one differs.
format:
	tools/check-format --fix

check-format: dependencies
	tools/check-format

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-bench $(BUILD)-fuzz build-bench build-fuzz
