  mvi a , 5
	Mov	A,b
  loop :  dcr a
 jnz loop
