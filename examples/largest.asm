; The largest byte of a list, in the dialect of a kit simulator: "#"
; directives, and every number hexadecimal without a suffix (1B and 0D are
; numbers there, B and D digits). The count of bytes is at 2050, the bytes
; follow it; the largest goes to 2060. With the list below, C7 at 2060.
;   zeb-cli build --memory 64k examples/largest.asm
;   zeb-cli check --memory 64k examples/largest.asm --expect mem[2060H]=0C7H

# ORG 2000
# BEGIN 2000
        LXI H,2050
        MOV C,M         ; C counts the bytes (at least one)
        MVI B,00        ; B keeps the largest so far
NEXT:   INX H
        MOV A,M
        CMP B
        JC SMALLER      ; A below B: B stays
        MOV B,A
SMALLER: DCR C
        JNZ NEXT
        MOV A,B
        STA 2060
        HLT

# ORG 2050
# DB 06, 3A, 1B, C7, 0D, 9F, 80
