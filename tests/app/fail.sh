# shellcheck shell=bash
# Sourced by the shell tests: fail MESSAGE... says what failed and ends the test with status 1,
# after calling fail_details where the test defines it (what the program said, say). A test that
# goes on with its next case sets failures=0: fail then counts the failure there and returns.
fail() {
    echo "FAILED: $*" >&2
    if [[ -n "${failures+set}" ]]; then
        failures=$((failures + 1))
        return 0
    fi
    if declare -F fail_details >/dev/null; then
        fail_details
    fi
    exit 1
}
