; A BCD adder: adds two four-digit decimal numbers in packed BCD (two digits
; a byte, the low byte first) with ADC and DAA, and leaves the sum in place
; of the first. 1995 + 2029 = 4024: FIRST then holds 24H 40H, and CY the
; carry out of the fourth digit.
;   zeb-cli build examples/bcd.asm --listing bcd.lst
;   zeb-cli trace examples/bcd.zeb --format text

BYTES   EQU 2

        ORG 100
start:  LXI H,first     ; HL walks the first number, and the sum
        LXI D,second    ; DE walks the second
        MVI C,BYTES
        ORA A           ; no carry into the lowest digits
next:   LDAX D
        ADC M           ; two digits of each and the carry ...
        DAA             ; ... made decimal again; CY is the carry out
        MOV M,A
        INX H           ; INX and DCR leave CY alone
        INX D
        DCR C
        JNZ next
        HLT

first:  DB 95H, 19H     ; 1995
second: DB 29H, 20H     ; 2029
