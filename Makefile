# Two commands for a new user: `make run` and `make test`.
JOBS ?= $(shell nproc)
CMAKE ?= cmake
# Where `make install` puts bin/vesk2plom and share/man/man1/vesk2plom.1.
PREFIX ?= /usr/local

.PHONY: all build run test asan clean bench install

all: build

build:
	$(CMAKE) -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVESK_TESTS=OFF
	$(CMAKE) --build build/release -j $(JOBS) --target vesk2plom

install: build
	$(CMAKE) --install build/release --prefix $(PREFIX)

# Translate the example model in examples/ (outputs stay in examples/).
run: build
	cd examples && ../build/release/driver/vesk2plom -force counter

test:
	$(CMAKE) -S . -B build/normal -DCMAKE_BUILD_TYPE=Release
	$(CMAKE) --build build/normal -j $(JOBS)
	$(CMAKE) -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DVESK_SANITIZE=ON
	$(CMAKE) --build build/asan -j $(JOBS)
	@status=0; \
	echo "== normal configuration"; \
	(cd build/normal && ctest --output-on-failure -j $(JOBS)) || status=1; \
	echo "== sanitizer configuration"; \
	(cd build/asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)) || status=1; \
	exit $$status

# Builds the micro-benchmarks and runs the end-to-end benchmark of the
# translation (options of the run in BENCH_ARGS, see README.md).
BENCH_ARGS ?=
bench:
	$(CMAKE) -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DVESK_BENCHMARKS=ON -DVESK_TESTS=OFF
	$(CMAKE) --build build/bench -j $(JOBS)
	build/bench/tools/bench_model/vesk_translation_bench $(BENCH_ARGS)

clean:
	rm -rf build
