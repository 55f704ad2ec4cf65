; Adds two 8-bit numbers, the first exercise of a trainer kit course: the
; numbers at 2050H and 2051H, their sum at 2052H and the carry out (0 or 1)
; at 2053H. 9AH + 7BH = 115H: 15H at 2052H, 1 at 2053H. It runs in the kit's
; 64 KiB of memory.
;   zeb-cli build --memory 64k examples/add8.asm
;   zeb-cli check --memory 64k examples/add8.asm --mem 2050H=9AH,7BH \
;     --expect mem[2052H]=15H --expect mem[2053H]=1

NUMBERS EQU 2050H

        ORG 2000H
start:  LXI H,NUMBERS   ; HL walks the two numbers, then the results
        MOV A,M
        INX H
        ADD M           ; A := first + second; CY is the carry out
        INX H
        MOV M,A         ; the sum
        MVI A,0         ; MVI leaves CY alone ...
        RAL             ; ... and RAL brings it into bit 0
        INX H
        MOV M,A         ; the carry
        HLT
        END start
