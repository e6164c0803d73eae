#!/usr/bin/env python3
"""Lists the functions of the page's WebAssembly that can reach a sleep, one a line, for
emcc's -sASYNCIFY_ONLY=@FILE: only they need ASYNCIFY's instrumentation, which costs a third of
the code when every function that makes an indirect call or calls within a try block is taken.

    sleeping_functions.py list WASM_DIS NM WASM SLEEP_IMPORT OUTPUT OWN_OBJECT...
    sleeping_functions.py link COMMAND...

WASM is the page linked with the function names kept and without that instrumentation; it has
the same functions as the module that ASYNCIFY instruments, since the optimiser runs before it.
OWN_OBJECT are the objects and libraries of the game's own code. The call graph follows direct
calls; an indirect call reaches every function of its type in the table; a call within a try
block goes from the import invoke_SIG through JavaScript to the export dynCall_SIG, which makes
the indirect call, and reaches the function whose table index it passes when that is a
constant, every function of its type if not.

link runs emcc's link and fails when a function of the list is not in the module it
instruments: the list was then made from another program."""

import re
import subprocess
import sys

SIGNATURE_TYPES = {"v": None, "i": "i32", "j": "i64", "f": "f32", "d": "f64"}


def unescape(name):
    # wasm-dis writes a name with $ before it, its characters outside the identifier set as \XX.
    name = name[1:] if name.startswith("$") else name
    return re.sub(r"\\([0-9a-f]{2})", lambda match: chr(int(match.group(1), 16)), name)


def tokens(text):
    return re.findall(r'\(|\)|"(?:[^"\\]|\\.)*"|[^\s()]+', text)


def parse(token_list):
    """The s-expressions of the token list, as nested lists."""
    stack, top = [], []
    for token in token_list:
        if token == "(":
            stack.append(top)
            top = []
        elif token == ")":
            done = top
            top = stack.pop()
            top.append(done)
        else:
            top.append(token)
    return top


def signature_of_invoke(name):
    # invoke_vii: no result, two i32 parameters, after the table index.
    letters = name.split("invoke_", 1)[1]
    result = SIGNATURE_TYPES[letters[0]]
    return tuple(SIGNATURE_TYPES[letter] for letter in letters[1:]), (result,) if result else ()


def function_signature(form, types):
    """The (parameters, results) of a func or import form."""
    params, results = [], []
    for item in form:
        if isinstance(item, list) and item:
            if item[0] == "type" and item[1] in types:
                return types[item[1]]
            if item[0] == "param":
                params += [word for word in item[1:] if not word.startswith("$")]
            elif item[0] == "result":
                results += item[1:]
    return tuple(params), tuple(results)


def link(command):
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    sys.stdout.write(run.stdout)
    if run.returncode != 0:
        return run.returncode
    if "Asyncify onlylist contained" in run.stdout:
        print("the list of sleeping functions does not fit the program linked", file=sys.stderr)
        return 1
    return 0


def main():
    if sys.argv[1] == "link":
        return link(sys.argv[2:])
    wasm_dis, nm, wasm_path, sleep_import, output_path, *own_objects = sys.argv[2:]
    own = set(subprocess.run([nm, "-C", "--defined-only", "--format=just-symbols", *own_objects],
                             check=True, stdout=subprocess.PIPE, text=True).stdout.splitlines())
    wat = subprocess.run([wasm_dis, wasm_path], check=True, stdout=subprocess.PIPE).stdout
    module = parse(tokens(wat.decode("utf-8")))[0]
    types, signatures, imports, table, bodies = {}, {}, set(), {}, {}
    for form in module[1:]:
        if not isinstance(form, list):
            continue
        if form[0] == "type":
            types[form[1]] = function_signature(form[2], {})
        elif form[0] == "import" and form[3][0] == "func":
            name = unescape(form[3][1])
            imports.add(name)
            signatures[name] = function_signature(form[3][2:], types)
        elif form[0] == "func":
            name = unescape(form[1])
            signatures[name] = function_signature(form[2:], types)
            bodies[name] = form[2:]
        elif form[0] == "elem":
            offset = next(int(part[1]) for part in form[1:] if isinstance(part, list))
            entries = [part for part in form[1:] if isinstance(part, str) and part[0] == "$"]
            for index, entry in enumerate(entries):
                table[offset + index] = unescape(entry)

    def by_type(signature):
        return {name for name in table.values() if signatures.get(name) == signature}

    def dyn_call(invoke):
        letters = invoke.split("invoke_", 1)[1]
        for name in (f"dynCall_{letters}", f"legalstub$dynCall_{letters}"):
            if name in bodies:
                return name
        raise SystemExit(f"no dynCall_{letters} for {invoke}")

    # What each function calls. An invoke reaches its target through the dynCall export, whose
    # indirect call reaches every function of the type: it sleeps when any of them does.
    calls = {}
    for name, body in bodies.items():
        # The C and C++ libraries call through pointers only what they hold themselves or what
        # the game gave them and never sleeps (a new-handler, an exception's destructor, a
        # stream's writer): only the game's own functions' indirect calls are followed.
        ours = (re.sub(r"\.\d+$", "", name) in own or "kolumbra" in name
                or name.split("$")[-1].startswith("dynCall_"))
        callees = set()
        pending = list(body)
        while pending:
            item = pending.pop()
            if not isinstance(item, list) or not item:
                continue
            pending.extend(item[1:])
            if item[0] == "call":
                callee = unescape(item[1])
                if "invoke_" in callee:
                    dyn_call(callee)
                    operands = [part for part in item[2:] if isinstance(part, list)]
                    if operands and operands[0][0] == "i32.const":
                        callees.add(table[int(operands[0][1])])
                    elif ours:
                        callees |= by_type(signature_of_invoke(callee))
                else:
                    callees.add(callee)
            elif item[0] == "call_indirect" and ours:
                type_use = next(part for part in item[1:]
                                if isinstance(part, list) and part[0] == "type")
                callees |= by_type(types[type_use[1]])
        calls[name] = callees

    if sleep_import not in imports:
        raise SystemExit(f"{sleep_import} is not imported by the page")
    sleeping = {sleep_import}
    changed = True
    while changed:
        changed = False
        for name, callees in calls.items():
            if name not in sleeping and callees & sleeping:
                sleeping.add(name)
                changed = True
    sleeping -= imports
    # emcc reads a dot in a name as a space: a wildcard stands for it.
    with open(output_path, "w", encoding="utf-8") as output:
        output.writelines(f"{name.replace('.', '*')}\n" for name in sorted(sleeping))
    return 0


if __name__ == "__main__":
    sys.exit(main())
