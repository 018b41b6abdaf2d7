/* Access groups (items of dictionary 1), their members and the level each group has
   per right (items of dictionary 2; levels are items 7-10 of dictionary 3). A right
   without a stored level counts as 10 for group 1 and 7 for every other group; the
   client supplies those defaults. Member and level rows are plain links: removing one
   deletes it, so a removed membership can never count again. */

create table ACCESS_GR_USER (
  ID D_ID not null primary key,
  ID_GROUP D_ID not null references DICTIONARY_ITEM (ID),
  ID_USER D_ID not null references USERS (ID),
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID,
  constraint UQ_ACCESS_GR_USER unique (ID_GROUP, ID_USER)
);

create table ACCESS_GR_RIGHT (
  ID D_ID not null primary key,
  ID_GROUP D_ID not null references DICTIONARY_ITEM (ID),
  ID_RIGHT D_ID not null references DICTIONARY_ITEM (ID),
  ID_STATUS D_ID not null,
  CREATION_DATE D_TIMESTAMP default current_timestamp,
  ID_AUTHOR D_ID,
  EDIT_DATE D_TIMESTAMP,
  ID_EDITOR D_ID,
  constraint UQ_ACCESS_GR_RIGHT unique (ID_GROUP, ID_RIGHT),
  constraint CK_ACCESS_GR_RIGHT_STATUS check (ID_STATUS between 7 and 10)
);

create sequence GEN_ACCESS_GR_USER;
alter sequence GEN_ACCESS_GR_USER restart with 300;
create sequence GEN_ACCESS_GR_RIGHT;
alter sequence GEN_ACCESS_GR_RIGHT restart with 300;

set term ^ ;

/* The members of a group: the membership row, the member's display name and id. */
create procedure ACCESS_GR_USER_SELECT_LIST (ID_GROUP D_ID)
returns (
  ID D_ID, NAME D_NAME, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP, ID_EDITOR D_ID,
  ID_USER D_ID)
as
begin
  for select g.ID, trim(coalesce(u.SURNAME, '') || ' ' || coalesce(u.FIRST_NAME, '')), g.CREATION_DATE,
             g.ID_AUTHOR, g.EDIT_DATE, g.ID_EDITOR, g.ID_USER
      from ACCESS_GR_USER g join USERS u on u.ID = g.ID_USER
      where g.ID_GROUP = :ID_GROUP and u.IS_DELETED = 0
      order by g.ID
      into :ID, :NAME, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :ID_USER
  do suspend;
end^

/* The stored levels of a group, one row per right. */
create procedure ACCESS_GR_RIGHT_SELECT_LIST (ID_GROUP D_ID)
returns (
  ID D_ID, CREATION_DATE D_TIMESTAMP, ID_AUTHOR D_ID, EDIT_DATE D_TIMESTAMP, ID_EDITOR D_ID, ID_RIGHT D_ID,
  ID_STATUS D_ID)
as
begin
  for select ID, CREATION_DATE, ID_AUTHOR, EDIT_DATE, ID_EDITOR, ID_RIGHT, ID_STATUS
      from ACCESS_GR_RIGHT where ID_GROUP = :ID_GROUP order by ID_RIGHT
      into :ID, :CREATION_DATE, :ID_AUTHOR, :EDIT_DATE, :ID_EDITOR, :ID_RIGHT, :ID_STATUS
  do suspend;
end^

/* A membership, found by member and group: IS_DELETED 1 removes it; otherwise it is
   added unless it exists (2: kept once). A group or user that is gone takes no new
   member (3: nothing to do). -1: the member or group is no valid row. */
create procedure ACCESS_GR_USER_INSERT_UPDATE (ID_USER_IN D_ID, ID_GROUP D_ID, IS_DELETED D_FLAG, ID_USER D_ID)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
begin
  STATUS = 0;
  NEW_ID = null;
  select ID from ACCESS_GR_USER where ID_GROUP = :ID_GROUP and ID_USER = :ID_USER_IN into :NEW_ID;
  if (IS_DELETED = 1) then
  begin
    delete from ACCESS_GR_USER where ID_GROUP = :ID_GROUP and ID_USER = :ID_USER_IN;
    STATUS = 2;
    exit;
  end
  if (NEW_ID is not null) then
  begin
    STATUS = 2;
    exit;
  end
  if (not exists (select 1 from DICTIONARY_ITEM where ID = :ID_GROUP and ID_DICTIONARY = 1)
      or not exists (select 1 from USERS where ID = :ID_USER_IN)) then
  begin
    STATUS = -1;
    exit;
  end
  if (exists (select 1 from DICTIONARY_ITEM where ID = :ID_GROUP and IS_DELETED = 1)
      or exists (select 1 from USERS where ID = :ID_USER_IN and IS_DELETED = 1)) then
  begin
    STATUS = 3;
    exit;
  end
  NEW_ID = next value for GEN_ACCESS_GR_USER;
  insert into ACCESS_GR_USER (ID, ID_GROUP, ID_USER, CREATION_DATE, ID_AUTHOR)
  values (:NEW_ID, :ID_GROUP, :ID_USER_IN, current_timestamp, :ID_USER);
  STATUS = 1;
end^

/* The level of a group for a right, found by right and group: stored or changed; a
   group that is gone keeps no level (3). -1: no such group or right, or no level. */
create procedure ACCESS_GR_RIGHT_INSERT_UPDATE (ID_RIGHT D_ID, ID_STATUS D_ID, ID_GROUP D_ID, IS_DELETED D_FLAG,
  ID_USER D_ID)
returns (STATUS D_STATUS, NEW_ID D_ID)
as
begin
  STATUS = 0;
  NEW_ID = null;
  select ID from ACCESS_GR_RIGHT where ID_GROUP = :ID_GROUP and ID_RIGHT = :ID_RIGHT into :NEW_ID;
  if (IS_DELETED = 1) then
  begin
    delete from ACCESS_GR_RIGHT where ID_GROUP = :ID_GROUP and ID_RIGHT = :ID_RIGHT;
    STATUS = 2;
    exit;
  end
  if (not exists (select 1 from DICTIONARY_ITEM where ID = :ID_GROUP and ID_DICTIONARY = 1)
      or not exists (select 1 from DICTIONARY_ITEM where ID = :ID_RIGHT and ID_DICTIONARY = 2)
      or ID_STATUS is null or ID_STATUS not between 7 and 10) then
  begin
    STATUS = -1;
    exit;
  end
  if (exists (select 1 from DICTIONARY_ITEM where ID = :ID_GROUP and IS_DELETED = 1)) then
  begin
    STATUS = 3;
    exit;
  end
  if (NEW_ID is not null) then
  begin
    update ACCESS_GR_RIGHT set ID_STATUS = :ID_STATUS, EDIT_DATE = current_timestamp, ID_EDITOR = :ID_USER
    where ID = :NEW_ID;
    STATUS = 2;
    exit;
  end
  NEW_ID = next value for GEN_ACCESS_GR_RIGHT;
  insert into ACCESS_GR_RIGHT (ID, ID_GROUP, ID_RIGHT, ID_STATUS, CREATION_DATE, ID_AUTHOR)
  values (:NEW_ID, :ID_GROUP, :ID_RIGHT, :ID_STATUS, current_timestamp, :ID_USER);
  STATUS = 1;
end^

/* A deleted or deactivated group loses its members and levels, so it can never come
   back with its old rights. */
create trigger ACCESS_GROUP_CLEANUP for DICTIONARY_ITEM
active after update position 0
as
begin
  if (new.ID_DICTIONARY = 1 and ((new.IS_DELETED = 1 and old.IS_DELETED = 0)
                                 or (new.IS_ACTIVE = 0 and old.IS_ACTIVE = 1))) then
  begin
    delete from ACCESS_GR_USER where ID_GROUP = new.ID;
    delete from ACCESS_GR_RIGHT where ID_GROUP = new.ID;
  end
end^

/* A deleted user belongs to no group any more. */
create trigger ACCESS_USER_CLEANUP for USERS
active after update position 0
as
begin
  if (new.IS_DELETED = 1 and old.IS_DELETED = 0) then
    delete from ACCESS_GR_USER where ID_USER = new.ID;
end^

set term ; ^

/* Group 2, operators: weighing work, no management of settings, users and rights.
   Its levels, like group 1's, are not edited in the program. */
insert into ACCESS_GR_RIGHT (ID, ID_GROUP, ID_RIGHT, ID_STATUS, ID_AUTHOR) values (1, 2, 3, 7, 1);
insert into ACCESS_GR_RIGHT (ID, ID_GROUP, ID_RIGHT, ID_STATUS, ID_AUTHOR) values (2, 2, 4, 8, 1);
insert into ACCESS_GR_RIGHT (ID, ID_GROUP, ID_RIGHT, ID_STATUS, ID_AUTHOR) values (3, 2, 5, 7, 1);
insert into ACCESS_GR_RIGHT (ID, ID_GROUP, ID_RIGHT, ID_STATUS, ID_AUTHOR) values (4, 2, 6, 7, 1);
insert into ACCESS_GR_RIGHT (ID, ID_GROUP, ID_RIGHT, ID_STATUS, ID_AUTHOR) values (5, 2, 43, 9, 1);
insert into ACCESS_GR_RIGHT (ID, ID_GROUP, ID_RIGHT, ID_STATUS, ID_AUTHOR) values (6, 2, 44, 10, 1);
insert into ACCESS_GR_RIGHT (ID, ID_GROUP, ID_RIGHT, ID_STATUS, ID_AUTHOR) values (7, 2, 45, 9, 1);
insert into ACCESS_GR_RIGHT (ID, ID_GROUP, ID_RIGHT, ID_STATUS, ID_AUTHOR) values (8, 2, 46, 8, 1);
insert into ACCESS_GR_RIGHT (ID, ID_GROUP, ID_RIGHT, ID_STATUS, ID_AUTHOR) values (9, 2, 47, 8, 1);
insert into ACCESS_GR_RIGHT (ID, ID_GROUP, ID_RIGHT, ID_STATUS, ID_AUTHOR) values (10, 2, 48, 9, 1);
insert into ACCESS_GR_RIGHT (ID, ID_GROUP, ID_RIGHT, ID_STATUS, ID_AUTHOR) values (11, 2, 49, 9, 1);
insert into ACCESS_GR_RIGHT (ID, ID_GROUP, ID_RIGHT, ID_STATUS, ID_AUTHOR) values (12, 2, 50, 10, 1);

commit;
