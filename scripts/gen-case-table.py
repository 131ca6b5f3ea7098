#!/usr/bin/env python3
# Writes pellix/text/CaseTable.inc from the Unicode simple case mappings of
# the scripts the text code upper- and lower-cases. Run from the repository root.
import unicodedata
blocks=[('Latin',0x41,0x2AF),('Greek',0x370,0x3FF),('Cyrillic',0x400,0x52F),('Armenian',0x530,0x58F)]
def l8(c): return len(chr(c).encode())
pairs={}
counts={}
for name,lo,hi in blocks:
    n=0
    for c in range(lo,hi+1):
        ch=chr(c)
        if unicodedata.category(ch)!='Ll': continue
        u=ch.upper()
        if len(u)!=1 or u==ch: continue
        U=ord(u)
        if U<lo or U>hi:
            if not (name=='Latin' and U<0x80): continue
        if chr(U).lower()!=ch and c!=0x131: continue   # one pair per capital, except dotless i
        if l8(c)!=l8(U) and c!=0x131: continue
        pairs[c]=U; n+=1
    counts[name]=n
# Georgian: Mkhedruli letters with the Asomtavruli capitals
for i in range(38): pairs[0x10D0+i]=0x10A0+i
counts['Georgian']=38
for i in range(26): pairs[0x24D0+i]=0x24B6+i
counts['Circled']=26
for i in range(26): pairs[0xFF41+i]=0xFF21+i
counts['Fullwidth']=26
items=sorted(pairs.items())
print(counts, len(items))
ups=[u for _,u in items]
import collections
print([hex(u) for u,k in collections.Counter(ups).items() if k>1])
with open('pellix/text/CaseTable.inc','w') as f:
    f.write('// Generated: pairs of (lower case, upper case) code points, sorted by the\n// lower-case column. Counts: %s.\n' % ', '.join('%s %d'%kv for kv in counts.items()))
    for i in range(0,len(items),4):
        f.write('    '+' '.join('{0x%04X, 0x%04X},'%p for p in items[i:i+4])+'\n')
