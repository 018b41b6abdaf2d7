/* The searcher's rows of contractors (element type 1) and products (element type 2):
   live elements of the type, only the active ones when ONLY_ACTIVE is set, with the
   values of the built-in attributes the searcher shows beside the name.
   Contractors: ADDITIONAL_1 contractor code (attribute 1), ADDITIONAL_2 address (3),
   ADDITIONAL_3 post code and town (4), ADDITIONAL_4 tax number (2).
   Products: ADDITIONAL_1 product code (attribute 6); the others stay Null. */

set term ^ ;

create procedure ELEM_SELECT_SEARCHER_LIST (ID_ELEM_TYPE_IN D_ID, ONLY_ACTIVE D_FLAG)
returns (
  ID D_ID, NAME D_NAME, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP, ID_EDITOR D_ID,
  ADDITIONAL_1 D_TEXT500, ADDITIONAL_2 D_TEXT500, ADDITIONAL_3 D_TEXT500, ADDITIONAL_4 D_TEXT500)
as
  declare variable A1 integer;
  declare variable A2 integer;
  declare variable A3 integer;
  declare variable A4 integer;
begin
  A1 = 0; A2 = 0; A3 = 0; A4 = 0;
  if (ID_ELEM_TYPE_IN = 1) then
  begin
    A1 = 1; A2 = 3; A3 = 4; A4 = 2;
  end
  else if (ID_ELEM_TYPE_IN = 2) then
    A1 = 6;
  for select e.ID, e.NAME, e.CREATION_DATE, e.ID_AUTHOR, e.EDIT_DATE, e.ID_EDITOR,
             (select first 1 coalesce(v.VALUE_TEXT_100, v.VALUE_TEXT_500) from ELEM_ATTR_VALUE v
              where v.ID_ELEMENT = e.ID and v.ID_ATTRIBUTE_TYPE = :A1 and v.IS_DELETED = 0),
             (select first 1 coalesce(v.VALUE_TEXT_100, v.VALUE_TEXT_500) from ELEM_ATTR_VALUE v
              where v.ID_ELEMENT = e.ID and v.ID_ATTRIBUTE_TYPE = :A2 and v.IS_DELETED = 0),
             (select first 1 coalesce(v.VALUE_TEXT_100, v.VALUE_TEXT_500) from ELEM_ATTR_VALUE v
              where v.ID_ELEMENT = e.ID and v.ID_ATTRIBUTE_TYPE = :A3 and v.IS_DELETED = 0),
             (select first 1 coalesce(v.VALUE_TEXT_100, v.VALUE_TEXT_500) from ELEM_ATTR_VALUE v
              where v.ID_ELEMENT = e.ID and v.ID_ATTRIBUTE_TYPE = :A4 and v.IS_DELETED = 0)
      from ELEMENT e
      where e.IS_DELETED = 0 and e.ID_ELEMENT_TYPE = :ID_ELEM_TYPE_IN
        and (coalesce(:ONLY_ACTIVE, 0) = 0 or e.IS_ACTIVE = 1)
      order by e.NAME, e.ID
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR,
           :ADDITIONAL_1, :ADDITIONAL_2, :ADDITIONAL_3, :ADDITIONAL_4
  do suspend;
end^

set term ; ^

commit;
