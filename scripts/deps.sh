# Installs the Debian packages the build needs when any is missing. Sourced by ./run and ./test.
kvl_packages=(cmake ninja-build g++ clang qt6-base-dev libcminpack-dev libgtest-dev libgmock-dev libbenchmark-dev clang-format pkg-config poppler-utils fonts-liberation2)
kvl_missing=()
for p in "${kvl_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || kvl_missing+=("$p")
done
if [ ${#kvl_missing[@]} -gt 0 ]; then
  echo "Installing: ${kvl_missing[*]}"
  kvl_sudo=""
  [ "$(id -u)" -ne 0 ] && kvl_sudo="sudo"
  $kvl_sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $kvl_sudo apt-get install -y -qq "${kvl_missing[@]}" >/dev/null
fi
