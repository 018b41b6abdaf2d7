/* The card window enrols cards for users: it lists every user, each with the cards the
   user holds at the terminal (a user without one shows once, with no card), so that a
   user who has no card yet can be chosen. ID is the user, ID_CARD_USER the card row
   (Null without a card). */

set term ^ ;

create or alter procedure TERMINAL_USER_SELECT (ID_TERMINAL D_ID)
returns (
  ID D_ID, NAME D_NAME, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID, ID_CARD_USER D_ID, FIRST_NAME D_TEXT50, SURNAME D_TEXT50, IS_ENABLED D_FLAG,
  LOGIN D_TEXT20, CARD_NBR varchar(50))
as
begin
  for select u.ID, u.NAME, coalesce(c.CREATION_DATE, u.CREATION_DATE), coalesce(c.ID_AUTHOR, u.ID_AUTHOR),
             coalesce(c.EDIT_DATE, u.EDIT_DATE), coalesce(c.ID_EDITOR, u.ID_EDITOR), c.ID,
             u.FIRST_NAME, u.SURNAME, u.IS_ENABLED, u.LOGIN, c.CARD_NBR
      from USERS u
      left join TERMINAL_CARD c on c.ID_CARD_USER = u.ID and c.ID_TERMINAL = :ID_TERMINAL and c.IS_DELETED = 0
      where u.IS_DELETED = 0
      order by u.SURNAME, u.FIRST_NAME, u.ID, c.ID
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :ID_CARD_USER,
           :FIRST_NAME, :SURNAME, :IS_ENABLED, :LOGIN, :CARD_NBR
  do suspend;
end^

set term ; ^

commit;
