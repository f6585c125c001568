# Shared by the scripts: the Debian packages the project needs, installed
# when missing (quietly when all are there), and the build helpers.

MMO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

MMO_PACKAGES=(
  cmake make g++ pkg-config         # the toolchain
  libprotobuf-dev protobuf-compiler # the wire schema
  libleveldb-dev libsnappy-dev      # the definition cache and the server's store
  libssl-dev                        # PBKDF2, secp256k1, ECDSA
  libtermbox-dev                    # the terminal cell grid
  libgtest-dev libgmock-dev         # tests
  libbenchmark-dev                  # benchmarks
  tmux                              # real-terminal tests
  clang-16 libclang-rt-16-dev       # libFuzzer targets (clang 16: std::source_location)
)

mmo_ensure_packages() {
  local missing=()
  local p
  for p in "${MMO_PACKAGES[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
}

# mmo_build <dir> [cmake options...]: configure and build one tree.
mmo_build() {
  local dir="$1"
  shift
  cmake -S "$MMO_ROOT" -B "$MMO_ROOT/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$MMO_ROOT/$dir" -j "$(nproc)"
}
