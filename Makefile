# The two commands a new machine needs: `make run` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
WEB_BUILD  ?= build-web
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
WERROR     ?= OFF

.PHONY: run test bench test-asan fuzz setup build check clean web serve-web test-web screenshots

setup:
	@scripts/setup

build: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRECESS_WERROR=$(WERROR) $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The build's own lines go to a file: the terminal shows the game, or the build's error.
run: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRECESS_WERROR=$(WERROR) $(CMAKE_ARGS) >/dev/null
	@echo "run: building (the lines go to $(BUILD)/build.log)"
	@cmake --build $(BUILD) -j $(JOBS) >$(BUILD)/build.log 2>&1 || { tail -n 40 $(BUILD)/build.log; exit 1; }
	@scripts/run-game $(BUILD)/recess

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@scripts/run-bench $(BUILD)

test-asan: setup
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DRECESS_SANITIZE=ON -DRECESS_BENCH=OFF $(CMAKE_ARGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The fuzz targets with clang, the loader's then the sound reader's for WAV and for Ogg Vorbis
# (FUZZ_SECONDS split between them: a half, a quarter, a quarter); a fresh corpus starts from the
# shipped content.
fuzz: setup
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -gline-tables-only" \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DRECESS_FUZZ=ON -DRECESS_TESTS=OFF -DRECESS_BENCH=OFF $(CMAKE_ARGS) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_loader fuzz_wav fuzz_ogg
	@mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/corpus-wav $(FUZZ_BUILD)/corpus-ogg
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  $(FUZZ_BUILD)/tools/fuzz/fuzz_loader $(FUZZ_BUILD)/corpus -max_total_time=$$(( $(FUZZ_SECONDS) / 2 )) \
	  -timeout=20 -rss_limit_mb=3072 -max_len=200000 -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  $(FUZZ_BUILD)/tools/fuzz/fuzz_wav $(FUZZ_BUILD)/corpus-wav -max_total_time=$$(( $(FUZZ_SECONDS) / 4 )) \
	  -timeout=10 -rss_limit_mb=1024 -max_len=65536 -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/wav-
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  $(FUZZ_BUILD)/tools/fuzz/fuzz_ogg $(FUZZ_BUILD)/corpus-ogg \
	  -max_total_time=$$(( $(FUZZ_SECONDS) - $(FUZZ_SECONDS) / 2 - $(FUZZ_SECONDS) / 4 )) \
	  -timeout=10 -rss_limit_mb=1024 -max_len=65536 -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/ogg-

# Every screen at 16:9 and 19.5:9 and a contact sheet of them all, in $(SHOTS); LANGUAGE=es for
# the screens in Spanish.
SHOTS ?= $(BUILD)/screenshots
screenshots: build
	@scripts/screenshots $(BUILD) $(SHOTS)

check: build
	@$(BUILD)/recess --check content/

# The browser build: one folder, $(WEB_BUILD)/site; served on the loopback address only.
web:
	@JOBS=$(JOBS) scripts/web-build $(WEB_BUILD)

serve-web: web
	@scripts/web-serve $(WEB_BUILD)/site

test-web: web
	@scripts/web-test $(WEB_BUILD)/site

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
