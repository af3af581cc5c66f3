# Sourced by the build scripts with $dir set: Ninja for a new build folder where it is there
# (it starts compiles sooner than make's recursive Makefiles, and there are many small
# targets); a folder configured before keeps its generator, and CMAKE_GENERATOR still rules.
generator=()
if [[ -z ${CMAKE_GENERATOR:-} && ! -e $dir/CMakeCache.txt ]] && command -v ninja >/dev/null; then
  generator=(-G Ninja)
fi
