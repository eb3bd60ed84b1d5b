# The project's commands. Each installs what it needs first, so on a fresh Debian machine
# `make play` and `make test` are the whole set-up.
JOBS        ?= $(shell nproc)
TEST_DIR    := build/test
RELEASE_DIR := build/release
FUZZ_DIR    := build/fuzz
FUZZ_SECONDS ?= 20
FRAMES      ?= 24000
MAP         ?= maps/duel-ridge.qmap
RACE        ?= protoss
ENEMY_RACE  ?= zerg
OPPONENT    ?= script

.PHONY: deps test test-build release release-host play bench fuzz games clean

deps:
	@bash scripts/install-deps.sh

test-build: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVEX_SANITIZE=ON
	cmake --build $(TEST_DIR) -j $(JOBS)

test: test-build
	cd $(TEST_DIR) && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS)

release: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEX_BENCH=ON -DQUORVEX_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

# A game needs only the host and the bot: the benchmarks' and tools' links, each optimised across the whole
# bot, are left out.
release-host: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEX_BENCH=ON -DQUORVEX_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target quorvex-host

play: release-host
	$(RELEASE_DIR)/host/quorvex-host --map $(MAP) --race $(RACE) --enemy-race $(ENEMY_RACE) \
		--opponent $(OPPONENT) --frames $(FRAMES) --run-dir $(RELEASE_DIR)/run

bench: release
	$(RELEASE_DIR)/bench/quorvex_bench

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DQUORVEX_FUZZ=ON -DQUORVEX_TESTS=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers
	bash scripts/run-fuzzers.sh $(FUZZ_DIR)/fuzz $(FUZZ_SECONDS)

# Every matchup to a result: the release build plays, the sanitized test build plays one game per matchup.
games: release-host test-build
	python3 scripts/games.py --out build/games --host $(RELEASE_DIR)/host/quorvex-host \
		--sanitized-host $(TEST_DIR)/host/quorvex-host --jobs $(JOBS) --json build/games/games.json $(GAMES_OPTIONS)

clean:
	rm -rf build
