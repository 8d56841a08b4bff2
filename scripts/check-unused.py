#!/usr/bin/env python3
"""Fails on a function of ours that nothing calls.

scripts/check-unused.py <build folder>: the folder is a build of everything (the program, the
tests, the benchmarks) at -O0 with -ffunction-sections, so that every call is a relocation in
an object file and every function has a section of its own. The functions are those universal
ctags finds defined in our sources; a function is used when an object file refers to it from
anywhere but its own body. Templates (instantiated with local types they are local symbols,
called without a relocation) and constexpr functions (used in constant expressions, never
called) count as used when their name appears anywhere else in the sources. Virtual functions,
operators, destructors and the members of local classes are left out: something else calls
them. The first part of each line is the place of the definition.
"""

import json
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
FOLDERS = ['resources', 'platform', 'model', 'document', 'interchange', 'library', 'view',
           'dialogs', 'librarypane', 'app', 'tests', 'bench']
# Called from outside our code: by the fuzzing engine (which the ordinary builds replace by a
# replay of the inputs), by the triangle library (the allocation and exit hooks it declares), and
# in place of the C library's pthread_create (a test binary's own, which refuses threads).
ENTRY_POINTS = {'main', 'LLVMFuzzerTestOneInput', 'LLVMFuzzerInitialize', 'trimalloc', 'trifree',
                'triexit', 'pthread_create'}


def sources():
    found = []
    for folder in FOLDERS:
        for path, dirs, files in os.walk(os.path.join(ROOT, folder)):
            dirs[:] = [d for d in dirs if d not in ('corpus', 'crashes')]
            found += [os.path.join(path, f) for f in files if f.endswith(('.h', '.cpp'))]
    return sorted(found)


def tags(files):
    out = subprocess.run(['ctags', '--output-format=json', '--languages=C++',
                          '--language-force=C++', '--c++-kinds=fp', '--fields=+nKsSZ',
                          '--fields-C++=+{properties}', '-o', '-'] + files,
                         capture_output=True, text=True, check=True).stdout
    found = [json.loads(line) for line in out.splitlines() if line.startswith('{')]
    # ctags takes a static_assert at namespace scope for the prototype of what it calls.
    return [t for t in found if not t.get('typeref', '').startswith('typename:static_assert')]


def qualified(scope, name):
    # Anonymous namespaces and lambdas get made-up scope names.
    parts = [p for p in scope.split('::') if p and not p.startswith('__anon')] if scope else []
    return '::'.join(parts + [name])


def references(build):
    """Every symbol a relocation of an object file names, but those of a function's own body,
    with the object files' section names of functions taken for their functions."""
    objects = [os.path.join(path, f) for path, _, files in os.walk(build)
               for f in files if f.endswith('.o')]

    def read(obj):
        out = subprocess.run(['readelf', '-rW', obj], capture_output=True, text=True).stdout
        names, own, skip = set(), None, False
        for line in out.splitlines():
            if line.startswith('Relocation section'):
                section = line.split("'")[1]
                skip = section.startswith(('.rela.debug', '.rela.eh_frame'))
                own = section[len('.rela.text.'):] if section.startswith('.rela.text.') else None
                continue
            fields = line.split()
            if skip or len(fields) < 5 or not re.fullmatch(r'[0-9a-f]{16}', fields[0]):
                continue
            name = fields[4]
            if name.startswith('.text.'):
                name = name[len('.text.'):]
            elif name.startswith('.'):
                continue
            if name != own:
                names.add(name)
        return names

    names = set()
    with ThreadPoolExecutor(os.cpu_count() or 4) as pool:
        for found in pool.map(read, objects):
            names |= found
    return names


def plain_name(demangled):
    """'void ns::C<int>::f<2>(int) const' -> 'ns::C::f'."""
    out, depth = [], 0
    for ch in demangled:
        if ch == '<':
            depth += 1
        elif ch == '>':
            depth -= 1
        elif depth == 0:
            out.append(ch)
    text = ''.join(out).replace('(anonymous namespace)::', '')
    text = re.sub(r'\[abi:\w+\]', '', text)
    # Local entities: 'f()::C::g()' names g of the class C inside f.
    cut = text.find('(')
    if cut >= 0:
        text = text[:cut]
    return text.strip().split(' ')[-1]


def used_names(build):
    mangled = sorted(references(build))
    demangled = subprocess.run(['c++filt'], input='\n'.join(mangled), capture_output=True,
                               text=True, check=True).stdout.splitlines()
    return {plain_name(d) for d in demangled}


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: scripts/check-unused.py <build folder>')
    build = os.path.abspath(sys.argv[1])
    files = sources()
    all_tags = tags(files)
    functions = {qualified(t.get('scope', ''), t['name']) for t in all_tags
                 if t['kind'] == 'function'}
    virtual = set()
    for t in all_tags:
        properties = set(t.get('properties', '').split(','))
        if properties & {'virtual', 'override', 'pure', 'final'}:
            virtual.add(qualified(t.get('scope', ''), t['name']))
    used = used_names(build)
    text = {}
    words = {}
    for path in files:
        with open(path, encoding='utf-8', errors='replace') as f:
            text[path] = f.read().splitlines()
        for word in re.findall(r'\w+', '\n'.join(text[path])):
            words[word] = words.get(word, 0) + 1
    declared = {}
    for t in all_tags:
        declared[t['name']] = declared.get(t['name'], 0) + 1

    unused = []
    for t in all_tags:
        if t['kind'] != 'function':
            continue
        name, scope = t['name'], t.get('scope', '')
        if name.startswith(('operator', '~', '__anon')) or name in ENTRY_POINTS:
            continue
        if re.fullmatch(r'[A-Z0-9_]+', name):  # a macro's expansion
            continue
        q = qualified(scope, name)
        outer = q.split('::')[:-1]
        if any('::'.join(outer[:i]) in functions for i in range(1, len(outer) + 1)):
            continue  # a member of a local class
        if q in virtual or q in used:
            continue
        lines = text[t['path']]
        first = t['line'] - 1
        head = ' '.join(lines[max(0, first - 1):first + 1])
        if re.search(r'\b(constexpr|consteval)\b|^\s*template\b', head) or \
                re.search(r'\btemplate\s*<', lines[max(0, first - 1)]):
            if words.get(name, 0) > declared.get(name, 0):
                continue
        unused.append((os.path.relpath(t['path'], ROOT), t['line'], q))

    for path, line, q in sorted(set(unused)):
        print(f'{path}:{line}: {q} is defined but nothing calls it', file=sys.stderr)
    if unused:
        sys.exit(1)
    print('unused functions: none')


if __name__ == '__main__':
    main()
