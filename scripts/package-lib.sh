# Shared by scripts/package-check and scripts/package-install-check (sourced).

step() { echo "== $*"; }
fail() { echo "package check: $*" >&2; exit 1; }

# lintian on DEB: any error fails; so does a warning that DOC does not name
# (DOC lists each warning that stays, with why).
lintian_check() {
    local deb=$1 doc=$2 out tag rc=0
    command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps)"
    # lintian refuses to run as root without this; it only reads the package.
    # It exits non-zero on an error tag, or when it could not check.
    out=$(lintian --allow-root --tag-display-limit 0 "$deb" 2>&1) || rc=$?
    [ -n "$out" ] && printf '%s\n' "$out"
    if [ "$rc" -ne 0 ] || grep -q '^E: ' <<<"$out"; then
        fail "lintian reports errors (exit status $rc)"
    fi
    for tag in $(grep '^W: ' <<<"$out" | awk '{print $3}' | sort -u); do
        grep -q -- "\`$tag\`" "$doc" || fail "lintian warning $tag is not explained in $doc"
    done
}

# As an unprivileged user: root runs the command as nobody, anyone else as
# themselves. A bare environment, so the programs find their libraries by
# their own RPATH, never by LD_LIBRARY_PATH.
as_user() {
    local home=$1
    shift
    local -a who=()
    [ "$(id -u)" -eq 0 ] && who=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 "${who[@]}" "$@"
}

# A folder the unprivileged user owns.
user_dir() {
    mkdir -p "$1"
    [ "$(id -u)" -eq 0 ] && chown 65534:65534 "$1"
    return 0
}

# kestro --version, kestro-cli --version, kestro-cli --virtual get, and man -l
# of every page of the package DEB, for the copy under PREFIX (/usr, or an
# unpacked one); TMP is a folder for the user's home and work folder.
run_three() {
    local deb=$1 prefix=$2 tmp=$3 out page version
    version=$(dpkg-deb -f "$deb" Version)
    local home=$tmp/home work=$tmp/work
    user_dir "$home"
    user_dir "$work"
    out=$(as_user "$home" "$prefix/bin/kestro" --version)
    [ "$out" = "kestro $version" ] || fail "kestro --version said '$out', not 'kestro $version'"
    out=$(as_user "$home" "$prefix/bin/kestro-cli" --version)
    [ "$out" = "kestro-cli $version" ] || fail "kestro-cli --version said '$out'"
    echo "kestro --version: $version"
    (cd "$work" && as_user "$home" "$prefix/bin/kestro-cli" --virtual get p.syx) \
        || fail "kestro-cli --virtual get p.syx failed"
    [ -s "$work/p.syx" ] || fail "kestro-cli --virtual get wrote no p.syx"
    (cd "$work" && as_user "$home" "$prefix/bin/kestro-cli" check p.syx) \
        || fail "the patch kestro-cli fetched does not check"
    local pages=()
    mapfile -t pages < <(dpkg-deb -c "$deb" | awk '{print $NF}' | grep '/share/man/man1/.*\.1\.gz$' \
        | sed "s#^\./usr#$prefix#")
    [ ${#pages[@]} -ge 2 ] || fail "the package has fewer manual pages than kestro's and kestro-cli's"
    for page in "${pages[@]}"; do
        out=$(as_user "$home" env MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) \
            || fail "man -l $page failed: $out"
        [ -z "$out" ] || fail "man -l $page warns: $out"
        echo "man -l $(basename "$page"): no warnings"
    done
}
