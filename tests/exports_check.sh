#!/usr/bin/env bash
# The library exports exactly DBSync, executa_material and LibExit among its own symbols.
set -euo pipefail
lib="$1"
own=$(nm -D --defined-only "$lib" | awk '{print $3}' | grep -v -E '^(__asan|__ubsan|__sanitizer|__lsan|_init$|_fini$|_edata$|_end$|__bss_start$)' | sort)
expected=$(printf '%s\n' DBSync LibExit executa_material)
if [ "$own" != "$expected" ]; then
  echo "unexpected exports:"; echo "$own"
  exit 1
fi
echo "exports: $(echo $own)"
