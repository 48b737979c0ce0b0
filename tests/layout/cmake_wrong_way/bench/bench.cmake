find_library(BENCHMARK_LIBRARY benchmark)
find_program(ZOLVI_NPX npx)
