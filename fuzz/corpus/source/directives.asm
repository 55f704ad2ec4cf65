N EQU 3
M: EQU N*2+1
	ORG 0
start:	MVI A,LOW(tab)
	MVI H,HIGH(tab)
	LXI SP,$+400H
	JMP later
	DS 2
tab:	DB 1,-1,'A'+1,"it's",0FFH,0x1f,101B,17O,17Q,10D
	DW tab, -1, $-start, 7%3, 100/7
later:	CPI ';' ; comment
	RST 7
	END
after end
