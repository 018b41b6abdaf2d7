/* Scale names unique among live scales under concurrency; references to a scale
   counted like every other row's. */

create unique index UX_SCALE_NAME on SCALE
  computed by (case when IS_DELETED = 0 then upper(NAME) end);

set term ^ ;

create or alter procedure SCALE_REFERENCE_COUNT (ID D_ID)
returns (N integer)
as
begin
  execute procedure ROW_REFERENCE_COUNT ('SCALE', :ID) returning_values :N;
end^

/* STATUS 1 inserted (NEW_ID), 2 done, 4 not deleted because the scale is built in or
   referred to (the station then switches it off), -1 another live scale has the name.
   Never 3: a scale added and deleted before it was saved answers 2. */
create or alter procedure SCALE_INSERT_UPDATE (
  ID D_ID,
  NAME D_TEXT50,
  DESCRIPTION D_TEXT500,
  ID_USER D_ID,
  IS_DELETED D_FLAG)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
declare variable REFS integer;
begin
  NEW_ID = ID;
  if (coalesce(IS_DELETED, 0) = 0 and exists (
        select 1 from SCALE s
        where (case when s.IS_DELETED = 0 then upper(s.NAME) end) = upper(:NAME) and s.ID <> :ID)) then
  begin
    STATUS = -1;
    exit;
  end
  if (ID = 0) then
  begin
    if (IS_DELETED = 1) then
    begin
      STATUS = 2;
      exit;
    end
    begin
      NEW_ID = next value for GEN_SCALE;
      insert into SCALE (ID, NAME, DESCRIPTION, IS_DELETED, CREATION_DATE, ID_AUTHOR)
      values (:NEW_ID, :NAME, :DESCRIPTION, 0, current_timestamp, :ID_USER);
      STATUS = 1;
      when gdscode no_dup, gdscode unique_key_violation do
      begin
        NEW_ID = 0;
        STATUS = -1;
      end
    end
    exit;
  end
  STATUS = 2;
  if (IS_DELETED = 1) then
  begin
    REFS = 0;
    if (ID <= 300) then
      REFS = 1;
    else
      execute procedure SCALE_REFERENCE_COUNT (:ID) returning_values :REFS;
    if (REFS > 0) then
    begin
      IS_DELETED = 0;
      STATUS = 4;
    end
  end
  begin
    update SCALE set NAME = :NAME, DESCRIPTION = :DESCRIPTION, IS_DELETED = :IS_DELETED,
      EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER
    where ID = :ID;
    if (row_count = 0) then
      STATUS = 0;
    when gdscode no_dup, gdscode unique_key_violation do
      STATUS = -1;
  end
end^

set term ; ^

commit;
